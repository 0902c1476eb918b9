/*
 * Answers the clipboard engine's questions about the desktop by passing each one on to a helper or
 * to an object handed in at construction. It keeps no results between calls.
 */
#include "clipboard/engine/DesktopClipboardEnvironment.h"

#include "foundation/utilities/ExcludedApps.h"
#include "foundation/utilities/MainQueue.h"
#include "foundation/utilities/PasteSounds.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "platform/core/UserEnvironment.h"
#include "platform/media/Sound.h"

#include <QCursor>
#include <QScreen>

DesktopClipboardEnvironment::DesktopClipboardEnvironment(const DesktopApplications& desktopApps,
                                                         const Settings& settings, Sound& sound,
                                                         TemporaryFiles& temporaryFiles, Gate gate)
    : m_desktopApps(desktopApps), m_settings(settings), m_sound(sound),
      m_temporaryFiles(temporaryFiles), m_gate(std::move(gate))
{}

bool DesktopClipboardEnvironment::passesAccessibilityGate()
{
    // Each callback is tested on its own, so a gate may supply just one of the two; calling an
    // empty std::function would throw.
    return m_gate.passes ? m_gate.passes() : true;
}

bool DesktopClipboardEnvironment::isAccessibilityTrusted() const
{
    return m_gate.trusted ? m_gate.trusted() : true;
}

bool DesktopClipboardEnvironment::isFrontmostAppExcluded()
{
    // The leading :: picks the free function; the bare name would find this member.
    return ::isFrontmostAppExcluded(m_desktopApps, m_settings);
}

void DesktopClipboardEnvironment::playPasteSound()
{
    ::playPasteSound(m_settings, m_sound);
}

void DesktopClipboardEnvironment::playMultiplePasteSound()
{
    ::playMultiplePasteSound(m_settings, m_sound);
}

void DesktopClipboardEnvironment::playSound(const QString& name, float volume)
{
    m_sound.play(name, volume);
}

std::optional<QRect> DesktopClipboardEnvironment::screenWithMouse(QPoint* mouse) const
{
    const QScreen* screen = ::screenWithMouse();
    // Without a screen *mouse stays unwritten, so callers must test the result before using the
    // point.
    if (!screen)
        return std::nullopt;
    *mouse = QCursor::pos();
    // Geometry and cursor position share the desktop's coordinates: on a screen starting at x =
    // 1920, a mouse at 1925 is 5 pixels in.
    return screen->geometry();
}

bool DesktopClipboardEnvironment::openFile(const QString& path)
{
    return UserEnvironment::startDetached(QStringLiteral("xdg-open"), {path});
}

QString DesktopClipboardEnvironment::writeTemporaryTextFile(const QString& text)
{
    return m_temporaryFiles.writeTempTextFile(text);
}
