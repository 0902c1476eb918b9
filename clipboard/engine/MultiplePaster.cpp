#include "clipboard/engine/MultiplePaster.h"

#include "clipboard/engine/ClipPaster.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/KeySender.h"

#include <cstdio>

MultiplePaster::MultiplePaster(Clipboard& clipboard) : m_clipboard(clipboard) {}

void MultiplePaster::pasteMultiple()
{
    const quint64 run = ++m_run;
    stop();
    m_pastedInRun = false;
    if (!m_clipboard.m_paster->passesAccessibilityGate())
        return;
    if (m_clipboard.m_multiplePasteQueue.isEmpty())
        return;
    m_running = true;
    m_underWay = m_clipboard.m_paster->pasteUnderWay();
    m_window = m_clipboard.services().keySender.keyboardWindow();
    Dispatch::mainAsync(this, [this, run] { pasteFirstQueuedClip(run); });
}

void MultiplePaster::pasteFirstQueuedClip(quint64 run)
{
    if (run != m_run)
        return;
    ClipPaster& paster = *m_clipboard.m_paster;
    const bool plainText = m_clipboard.def().boolForKey(DefaultsKey::PastePlainText);
    while (!m_clipboard.m_multiplePasteQueue.isEmpty()) {
        if (!paster.passesGates()) {
            // The run stops; what is left stays queued until the next run.
            stop();
            return;
        }
        const ClipDictionary entry = m_clipboard.m_multiplePasteQueue.first();
        // The queue holds no kinds: in plain-text mode every entry is
        // pasted as its text, and one without text is dropped at once.
        const std::optional<ClipPaster::ClipWrite> write =
            paster.writeClip(entry, QString(), plainText);
        if (!write) {
            m_clipboard.m_multiplePasteQueue.removeFirst();
            continue;
        }
        paster.applyOwnWriteRule(write->changeCount);
        m_pastedInRun = true;
        m_lastWrite = write->changeCount;
        // The first write may have taken the clipboard from the program with
        // the keyboard: its paste key waits until that program has let it go.
        paster.afterTargetLetGo(write->changeCount, [this, run, write = *write](bool stillCurrent) {
            pasteWritten(run, write, stillCurrent);
        });
        return;
    }
    finish(run);
}

void MultiplePaster::pasteWritten(quint64 run, const ClipPaster::ClipWrite& write,
                                  bool stillCurrent)
{
    if (run != m_run)
        return;
    if (!stillCurrent) {
        // A copy of the user's took the clipboard meanwhile: the run ends
        // and that content stays.
        stop();
        return;
    }
    Dispatch::mainAsync(this, [this, run, write] {
        if (run != m_run)
            return;
        // The user turned to another window: the run ends there.
        if (m_clipboard.services().keySender.keyboardWindow() != m_window) {
            std::fprintf(stderr, "Another window has the keyboard: the multiple paste stops\n");
            stop();
            return;
        }
        ClipPaster& paster = *m_clipboard.m_paster;
        paster.postPasteKeystroke(write.characters, ClipPaster::kPasteHotKeyReturn);
        m_clipboard.services().environment.playMultiplePasteSound();
        // The next step waits until the target has handled this one.
        paster.afterPasteHandled(write.changeCount, kStepDelay, [this, run](bool current) {
            continueMultiplePaste(run, current);
        });
    });
}

void MultiplePaster::continueMultiplePaste(quint64 run, bool stillCurrent)
{
    if (run != m_run)
        return;
    if (!stillCurrent) {
        // Something else took the clipboard (a copy of the user's): the run
        // ends and that content stays.
        stop();
        return;
    }
    if (!m_clipboard.m_multiplePasteQueue.isEmpty())
        m_clipboard.m_multiplePasteQueue.removeFirst();
    if (!m_clipboard.m_multiplePasteQueue.isEmpty()) {
        if (!m_clipboard.m_paster->passesAccessibilityGate()) {
            stop();
            return;
        }
        pasteFirstQueuedClip(run);
        return;
    }
    finish(run);
}

void MultiplePaster::stop()
{
    m_running = false;
    m_underWay.reset();
}

void MultiplePaster::finish(quint64 run)
{
    stop();
    if (!m_pastedInRun)
        return;
    Dispatch::mainAfter(ClipPaster::kRestoreDelay, this, [this, run] {
        if (run == m_run && m_clipboard.systemClipboard().changeCount() == m_lastWrite)
            m_clipboard.m_paster->restoreSystemClip();
    });
}
