/*
 * Passes the text transforms' requests on to the clipboard engine and its services, caching
 * nothing.
 */
#include "clipboard/engine/EngineTransformHost.h"

#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Dispatch.h"

bool EngineTransformHost::passesAccessibilityGate(bool quiet)
{
    ClipboardEnvironment& environment = m_clipboard.services().environment;
    // The quiet path only queries the state, without running the gate itself.
    return quiet ? environment.isAccessibilityTrusted() : environment.passesAccessibilityGate();
}

bool EngineTransformHost::isFrontmostAppExcluded()
{
    return m_clipboard.services().environment.isFrontmostAppExcluded();
}

SystemClipboard& EngineTransformHost::systemClipboard()
{
    return m_clipboard.systemClipboard();
}

void EngineTransformHost::adoptChangeCount()
{
    // Call this after the transform's own write: the count adopted is the one current now.
    m_clipboard.adoptChangeCount(m_clipboard.systemClipboard().changeCount());
}

void EngineTransformHost::playPasteSound()
{
    m_clipboard.services().environment.playPasteSound();
}

void EngineTransformHost::restoreSystemClipAfter(int milliseconds)
{
    // Dividing by 1000.0 keeps fractions: 500 gives 0.5. Capturing the clipboard, not this host,
    // lets the host go first.
    Dispatch::mainAfter(milliseconds / 1000.0, &m_clipboard,
                        [clipboard = &m_clipboard] { clipboard->restoreSystemClip(); });
}
