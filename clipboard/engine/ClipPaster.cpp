/*
 * Puts clips, texts and emoji on the system clipboard, sends the paste key to the window that has
 * the keyboard, and afterwards puts the newest clip back. A paste goes through the gates, a write
 * that yields a change count, finishPaste(), the keystroke and the restore. That change count ties
 * the steps together: the ones that act on the clipboard after a wait compare it and give up when
 * something else was written meanwhile. Adopting a count with adoptChangeCount() keeps the
 * program's own write from being captured as a new clip.
 */
#include "clipboard/engine/ClipPaster.h"

#include "clipboard/engine/ClipText.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardShell.h"
#include "clipboard/engine/ClipboardWrites.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/HotKeyCenter.h"
#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/KeySender.h"
#include "store/controller/ClipReader.h"
#include "store/persistence/ClipStoreReader.h"

#include <QElapsedTimer>
#include <QPointer>

#include <cstdio>
#include <utility>

namespace {

// The macOS key codes of V and C, with Command (Ctrl here).
constexpr int kKeyCodeV = 9;
constexpr int kKeyCodeC = 8;
// Both delays are in seconds, the unit of Dispatch::mainAfter(). This one is how long the copy hot
// key stays unregistered after the copy key was sent.
constexpr double kCopyHotKeyReturn = 0.4;
constexpr double kCopyTextDelay = 0.3;

} // namespace

ClipPaster::ClipPaster(Clipboard& clipboard) : m_clipboard(clipboard) {}

bool ClipPaster::passesAccessibilityGate()
{
    return m_clipboard.services().environment.passesAccessibilityGate();
}

// The entry points that ask this do so before they touch the clipboard, so a refusal leaves it as
// it was. copyURL() does not ask, and setClipboardToSystemClip() asks only about the excluded
// application.
bool ClipPaster::passesGates()
{
    ClipboardEnvironment& environment = m_clipboard.services().environment;
    return environment.passesAccessibilityGate() && !environment.isFrontmostAppExcluded();
}

// Writes the clip and gives the write's change count with the characters to count for the paste.
// An image is written whole even when plain text is asked for, and carries no characters. No value
// means that the clip has no plain text; nothing was written then.
std::optional<ClipPaster::ClipWrite> ClipPaster::writeClip(const ClipDictionary& dictionary,
                                                           const QString& kind, bool plainText)
{
    SystemClipboard& systemClipboard = m_clipboard.systemClipboard();
    if (plainText && kind != ClipKind::Image) {
        const std::optional<QString> text = clipPlainText(dictionary);
        if (!text)
            return std::nullopt;
        return ClipWrite{writeText(systemClipboard, *text), PastedCharacters::ofText(*text)};
    }
    const PastedCharacters characters =
        kind == ClipKind::Image ? PastedCharacters() : PastedCharacters::ofClip(dictionary);
    return ClipWrite{writeFullClip(systemClipboard, dictionary), characters};
}

// With MoveLastPastedToZero off, the count is adopted and the paste makes no new clip. With it on,
// the count is left alone and the write is captured like any other copy.
void ClipPaster::applyOwnWriteRule(qint64 changeCount)
{
    if (!m_clipboard.def().boolForKey(DefaultsKey::MoveLastPastedToZero))
        m_clipboard.adoptChangeCount(changeCount);
}

// Marks a paste as under way for as long as a copy of its shared token exists. Callbacks carry
// copies along, so an early return, a callback that is dropped and a finished paste all end it in
// the same way, exactly once, when the last copy goes.
class ClipPaster::PasteUnderWay {
public:
    explicit PasteUnderWay(ClipPaster* paster) : m_paster(paster) {}
    PasteUnderWay(const PasteUnderWay&) = delete;
    PasteUnderWay& operator=(const PasteUnderWay&) = delete;
    ~PasteUnderWay()
    {
        if (m_paster)
            m_paster->pasteDone();
    }

private:
    // A callback can hold the token longer than the paster lives; the pointer is null then and no
    // end is reported.
    QPointer<ClipPaster> m_paster;
};

ClipPaster::PasteToken ClipPaster::pasteUnderWay()
{
    // Paired with the end() that the token's destructor brings about. The caller has to keep the
    // token, since dropping it ends the paste at once.
    m_pastes.begin();
    return std::make_shared<PasteUnderWay>(this);
}

void ClipPaster::afterPaste(std::function<void()> work)
{
    m_pastes.after(std::move(work));
}

void ClipPaster::pasteDone()
{
    m_pastes.end();
}

void ClipPaster::pasteClip(const ClipDictionary& dictionary, const QString& kind,
                           double keystrokeDelay)
{
    // Taken before the gates, so that a refused paste also ends through the token and does not
    // hold up what waits in afterPaste().
    const PasteToken token = pasteUnderWay();
    if (!passesGates())
        return;
    const bool plainText = m_clipboard.def().boolForKey(DefaultsKey::PastePlainText);
    const std::optional<ClipWrite> write = writeClip(dictionary, kind, plainText);
    if (!write)
        return;
    applyOwnWriteRule(write->changeCount);
    // The clip is on the clipboard already in both cases; the delay holds back only the sound, the
    // keystroke and the restore.
    if (keystrokeDelay <= 0) {
        finishPaste(write->changeCount, write->characters, token);
        return;
    }
    Dispatch::mainAfter(keystrokeDelay, this, [this, write = *write, token] {
        // Another copy or paste replaced the clip in the meantime: sending
        // Ctrl+V now would paste something else.
        if (m_clipboard.systemClipboard().changeCount() != write.changeCount)
            return;
        finishPaste(write.changeCount, write.characters, token);
    });
}

// Takes over once the data is written. It waits until the clipboard's focused owner lets go, plays
// the sound, schedules the restore, and sends the key one turn of the event loop later. The token
// travels through each of these callbacks, so the paste stays under way until the last one is done
// or dropped.
void ClipPaster::finishPaste(qint64 writeChangeCount, const PastedCharacters& characters,
                             const PasteToken& token)
{
    // The keys go to the window that has the keyboard now, or nowhere.
    const quint32 window = m_clipboard.services().keySender.keyboardWindow();
    afterTargetLetGo(
        writeChangeCount, [this, writeChangeCount, characters, token, window](bool stillCurrent) {
            // Another copy or paste replaced the clip while the keys waited: sent
            // now, they would paste something else.
            if (!stillCurrent)
                return;
            m_clipboard.services().environment.playPasteSound();
            // Scheduled before the key is sent, so the wait for the fetch is already running when
            // the target asks for the data.
            scheduleRestoreAfterPaste(writeChangeCount);
            Dispatch::mainAsync(this, [this, writeChangeCount, characters, token, window] {
                // The window was noted when finishPaste() began. If the keyboard has moved to
                // another one during the waits, no key is sent, while the restore scheduled above
                // still takes place.
                if (m_clipboard.services().keySender.keyboardWindow() != window) {
                    std::fprintf(stderr, "Another window has the keyboard: the clip is not "
                                         "pasted\n");
                    return;
                }
                // With a token, an empty callback holding it is then handed to
                // afterPasteHandled(), which keeps the paste under way until the target is done.
                // Callers that pass no token skip that wait.
                postPasteKeystroke(characters, kPasteHotKeyReturn);
                // What waits for the paste (the keys typed meanwhile) goes
                // once the target has handled it.
                if (token)
                    afterPasteHandled(writeChangeCount, kTypingDelay, [token](bool) {});
            });
        });
}

void ClipPaster::afterTargetLetGo(qint64 writeChangeCount,
                                  std::function<void(bool stillCurrent)> work)
{
    m_clipboard.systemClipboard().afterFocusedOwnerLetGo(
        writeChangeCount, this, [this, writeChangeCount, work = std::move(work)] {
            // Compared when the wait is over, not when it began, so a copy made during the wait is
            // noticed.
            work(m_clipboard.systemClipboard().changeCount() == writeChangeCount);
        });
}

void ClipPaster::pasteText(const QString& text)
{
    if (!passesGates())
        return;
    const qint64 count = writeText(m_clipboard.systemClipboard(), text);
    // The count is left: the pasted text also becomes a clip.
    finishPaste(count, PastedCharacters::ofText(text));
}

void ClipPaster::pastePlainText(const QString& text)
{
    if (!passesGates())
        return;
    const qint64 count = writeText(m_clipboard.systemClipboard(), text);
    // The one difference from pasteText(): here the text becomes a clip only while
    // MoveLastPastedToZero is on.
    applyOwnWriteRule(count);
    finishPaste(count, PastedCharacters::ofText(text));
}

// No value means that the gates refused, false that the emoji was only put on the clipboard, true
// that a paste was started.
std::optional<bool> ClipPaster::pasteEmoji(const QString& emoji)
{
    if (!passesGates())
        return std::nullopt;
    const qint64 count = writeText(m_clipboard.systemClipboard(), emoji);
    Settings& def = m_clipboard.def();
    if (!def.boolForKey(DefaultsKey::EmojiClipImmediately)) {
        // Only put on the clipboard, where the next tick makes it a clip;
        // nothing is pasted, so nothing is counted as a paste.
        m_clipboard.services().environment.playPasteSound();
        // The newest clip comes back after the delay, but only if the emoji is still what the
        // clipboard holds.
        Dispatch::mainAfter(kRestoreDelay, this, [this, count] {
            if (m_clipboard.systemClipboard().changeCount() == count)
                restoreSystemClip();
        });
        return false;
    }
    // Counted when the paste starts. The characters are counted apart from this, in
    // postPasteKeystroke(), once the key has been sent.
    def.setInteger(StatsKey::EmojisPastedCount, def.integerForKey(StatsKey::EmojisPastedCount) + 1);
    Q_EMIT m_clipboard.pasteCounted();
    applyOwnWriteRule(count);
    finishPaste(count, PastedCharacters::ofText(emoji));
    return true;
}

void ClipPaster::toggleClipboard()
{
    // Ctrl+Alt+V is still down: the paste goes out once it is let go. A
    // press of the V that is down would be dropped by the server, and the
    // held Alt would turn the application's paste into a menu key.
    const PasteToken token = pasteUnderWay();
    // The token was taken before this wait, so work given to afterPaste() is held back from the
    // moment the hot key was pressed.
    m_clipboard.services().keySender.afterKeysReleased(
        KeySender::kHotKeyReleaseWaitMs, this,
        [this, token] { pasteSystemClipAsPlainText(token); });
}

void ClipPaster::pasteSystemClipAsPlainText(const PasteToken& token)
{
    if (!passesGates())
        return;
    const ClipDictionary dictionary = m_clipboard.services().clips.getSystemClipDictionary();
    if (dictionary.isEmpty())
        return;
    const std::optional<ClipWrite> write = writeClip(dictionary, QString(), true);
    if (!write)
        return;
    // Adopted whatever MoveLastPastedToZero says, unlike in applyOwnWriteRule(): the text comes
    // from the system clip, which is a clip already.
    m_clipboard.adoptChangeCount(write->changeCount);
    finishPaste(write->changeCount, write->characters, token);
}

// Sends only the key, for data that is on the clipboard already: it asks no gates, compares no
// change count and schedules no restore.
void ClipPaster::sendPasteKeystroke(const PastedCharacters& pastedCharacters)
{
    Dispatch::mainAsync(this, [this, pastedCharacters] {
        postPasteKeystroke(pastedCharacters, kPasteHotKeyReturn);
    });
}

// The hot key can be registered only with a hot key centre and with its setting on; without these,
// or without a shell, there is nothing to take out of the way.
bool ClipPaster::shouldStepAside(QLatin1StringView settingKey) const
{
    return m_clipboard.services().hotKeys && m_clipboard.shell() &&
           m_clipboard.def().boolForKey(settingKey);
}

// A registered Ctrl+V hot key would catch the Ctrl+V sent here before the target sees it. It is
// therefore unregistered first and registered again after reRegisterDelay seconds, also when
// sending failed. The result tells whether the key was sent, and only then are the characters
// counted.
bool ClipPaster::postPasteKeystroke(const PastedCharacters& pastedCharacters,
                                    double reRegisterDelay)
{
    const bool stepAside = shouldStepAside(DefaultsKey::ShowCMDVVMenu);
    if (stepAside)
        m_clipboard.services().hotKeys->unregisterHotKey(HotKeyID::TessarinePasteHotKey);
    const bool sent = m_clipboard.services().keySender.sendPaste();
    if (sent)
        pastedCharacters.count(
            this, [this](qsizetype characters) { m_clipboard.countPaste(characters); });
    else
        std::fprintf(stderr, "The paste key could not be sent\n");
    if (stepAside)
        Dispatch::mainAfter(reRegisterDelay, this, [this] { registerPasteHotKey(); });
    return sent;
}

PastedCharacters ClipPaster::currentTextCharacters() const
{
    // A clipboard without text gives an empty count, not an error.
    const std::optional<QString> text = m_clipboard.systemClipboard().string(ClipboardType::String);
    return text ? PastedCharacters::ofText(*text) : PastedCharacters();
}

void ClipPaster::registerPasteHotKey()
{
    HotKeyCenter* hotKeys = m_clipboard.services().hotKeys;
    const std::optional<KeyCombo> combo = KeyCombo::make(kKeyCodeV, CarbonCommandKey);
    // The setting is read again because this also runs after a delay, in which the menu may have
    // been switched off; the hot key then stays unregistered.
    if (!hotKeys || !combo || !m_clipboard.def().boolForKey(DefaultsKey::ShowCMDVVMenu))
        return;
    // The hot key centre keeps the callback and may outlive the clipboard, so the callback holds a
    // guarded pointer and checks it on each press.
    QPointer<Clipboard> clipboard(&m_clipboard);
    hotKeys->registerHotKey(HotKeyID::TessarinePasteHotKey, *combo, [clipboard] {
        if (clipboard && clipboard->shell())
            clipboard->shell()->pasteHotKeyActionMenu();
    });
}

// The counterpart of the paste keystroke for Ctrl+C. justBefore runs in the same turn of the event
// loop as the key, after the hot key has stepped aside, so no other work of this thread comes
// between the two.
void ClipPaster::sendCopyKeystroke(std::function<void()> justBefore)
{
    Dispatch::mainAsync(this, [this, justBefore = std::move(justBefore)] {
        const bool stepAside = shouldStepAside(DefaultsKey::ShowCMDCCMenu);
        if (stepAside)
            m_clipboard.services().hotKeys->unregisterHotKey(HotKeyID::CopyHOTKEY);
        if (justBefore)
            justBefore();
        if (!m_clipboard.services().keySender.sendCopy())
            std::fprintf(stderr, "The copy key could not be sent\n");
        if (stepAside)
            Dispatch::mainAfter(kCopyHotKeyReturn, this, [this] { registerCopyHotKey(); });
    });
}

void ClipPaster::registerCopyHotKey()
{
    HotKeyCenter* hotKeys = m_clipboard.services().hotKeys;
    const std::optional<KeyCombo> combo = KeyCombo::make(kKeyCodeC, CarbonCommandKey);
    // As with the paste hot key, a menu switched off during kCopyHotKeyReturn is not brought back.
    if (!hotKeys || !combo || !m_clipboard.def().boolForKey(DefaultsKey::ShowCMDCCMenu))
        return;
    QPointer<Clipboard> clipboard(&m_clipboard);
    hotKeys->registerHotKey(HotKeyID::CopyHOTKEY, *combo, [clipboard] {
        if (clipboard && clipboard->shell())
            clipboard->shell()->copyHotKeyActionMenu();
    });
}

void ClipPaster::restoreSystemClip()
{
    // The restored clip is clip 0 already: it never becomes a clip again.
    setClipboardToSystemClip(true);
}

// Runs the work once the written data has been fetched or timeoutMs is over, but not before
// leastDelay seconds have passed since this call. The work learns whether the clipboard still
// holds that write.
void ClipPaster::afterPasteFetched(qint64 writeChangeCount, double leastDelay,
                                   std::function<void(bool stillCurrent)> work, int timeoutMs)
{
    m_clipboard.systemClipboard().notifyWhenFetched(
        writeChangeCount, timeoutMs, this,
        afterLeastDelay(writeChangeCount, leastDelay, std::move(work)));
}

// Like afterPasteFetched(), but it waits until the paste counts as handled, and with both fetch
// time limits instead of one chosen by the caller.
void ClipPaster::afterPasteHandled(qint64 writeChangeCount, double leastDelay,
                                   std::function<void(bool stillCurrent)> work)
{
    m_clipboard.systemClipboard().notifyWhenPasteHandled(
        writeChangeCount, kFetchTimeoutMs, kTargetFetchTimeoutMs, this,
        afterLeastDelay(writeChangeCount, leastDelay, std::move(work)));
}

std::function<void(bool)> ClipPaster::afterLeastDelay(qint64 writeChangeCount, double leastDelay,
                                                      std::function<void(bool stillCurrent)> work)
{
    // Started when the wait is set up, so time spent waiting counts towards the least delay. With
    // a leastDelay of 0.5, an answer after 200 ms leaves 0.3 seconds to wait; after 800 ms the
    // remainder is -0.3 and the least delay is already used up.
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    // The bool that comes with the answer is ignored: a copy can still arrive during the remaining
    // delay, so the change count is compared afresh just before the work runs.
    return [this, writeChangeCount, leastDelay, since, work = std::move(work)](bool) mutable {
        const double remaining = leastDelay - double(since->elapsed()) / 1000.0;
        Dispatch::mainAfter(remaining, this, [this, writeChangeCount, work] {
            work(m_clipboard.systemClipboard().changeCount() == writeChangeCount);
        });
    };
}

int ClipPaster::targetFetchTimeoutMs() const
{
    // Without a known target the clip is not left on the clipboard long, nor
    // the user's keys held, for a paste that may have gone nowhere.
    return m_clipboard.systemClipboard().canTellPasteTarget() ? kTargetFetchTimeoutMs
                                                              : kFetchTimeoutMs;
}

void ClipPaster::scheduleRestoreAfterPaste(qint64 writeChangeCount)
{
    // A newer copy is left on the clipboard; only the pasted write is replaced by the newest clip.
    afterPasteFetched(
        writeChangeCount, kRestoreDelay,
        [this](bool stillCurrent) {
            if (stillCurrent)
                restoreSystemClip();
        },
        targetFetchTimeoutMs());
}

void ClipPaster::setClipboardToSystemClip(bool forceSync)
{
    if (m_clipboard.services().environment.isFrontmostAppExcluded())
        return;
    // The data of a clip of megabytes is read on a worker: read here, 100 MB
    // held the GUI thread for seconds after every paste. It goes on the
    // clipboard once read, unless something else went there meanwhile.
    const Clip newest = m_clipboard.services().clips.getSystemClip();
    const std::function<std::unique_ptr<ClipStoreReader>()>& openReader =
        m_clipboard.services().openReader;
    // The worker is used only if a reader can be opened for it and the clip is stored, large and
    // not in memory yet. In each other case the direct read below does the work.
    if (openReader && newest.isStored() && newest.archiveSize() > Clip::kLargeArchive &&
        !newest.holdsDataInMemory()) {
        const qint64 changeCount = m_clipboard.systemClipboard().changeCount();
        // The worker receives the clip's id and values, and only passes this pointer along. It is
        // looked into back on the main thread, where it is null if the paster has gone.
        QPointer<ClipPaster> self(this);
        Dispatch::global([self, openReader, id = newest.id(), changeCount, forceSync] {
            std::optional<ClipDictionary> dictionary;
            {
                // The reader is opened, used and closed on the worker; the block ends its life
                // before the result goes to the main thread.
                const std::unique_ptr<ClipStoreReader> reader = openReader();
                if (const std::optional<Clip> clip = reader ? reader->clip(id) : std::nullopt)
                    dictionary = clip->clipDictionary();
            }
            Dispatch::mainAsync([self, dictionary = std::move(dictionary), changeCount, forceSync] {
                // A reader that could not be opened or a clip no longer in the store leaves the
                // dictionary unset, and the clipboard stays as it is.
                if (self && dictionary && !dictionary->isEmpty() &&
                    self->m_clipboard.systemClipboard().changeCount() == changeCount)
                    self->writeSystemClip(*dictionary, forceSync);
            });
        });
        return;
    }
    const ClipDictionary dictionary = m_clipboard.services().clips.getSystemClipDictionary();
    if (dictionary.isEmpty())
        return;
    writeSystemClip(dictionary, forceSync);
}

// Puts the clip on the clipboard in the form that PastePlainText asks for, so the setting shapes
// the restore as well as the paste.
void ClipPaster::writeSystemClip(const ClipDictionary& dictionary, bool forceSync)
{
    std::optional<qint64> count;
    if (m_clipboard.def().boolForKey(DefaultsKey::PastePlainText))
        count = writePlainTextOfClip(m_clipboard.systemClipboard(), dictionary);
    else
        count = writeFullClip(m_clipboard.systemClipboard(), dictionary);
    // The restore after a paste passes forceSync and always adopts the count. Without it, the
    // write is left to be captured while MoveLastPastedToZero is on. A plain text write that gave
    // no count leaves nothing to adopt.
    if (count && (forceSync || !m_clipboard.def().boolForKey(DefaultsKey::MoveLastPastedToZero)))
        m_clipboard.adoptChangeCount(*count);
}

void ClipPaster::writeClipData(const ClipDictionary& dictionary)
{
    if (!passesGates())
        return;
    // The whole clip is written even while PastePlainText is on, and no key is sent.
    m_clipboard.adoptChangeCount(writeFullClip(m_clipboard.systemClipboard(), dictionary));
}

void ClipPaster::copyText(const QString& text)
{
    if (!passesGates())
        return;
    // The count is adopted before the write, not after it: what is on the clipboard now counts as
    // seen, while the text written next gets a count of its own and can still become a clip.
    m_clipboard.adoptChangeCount(m_clipboard.systemClipboard().changeCount());
    writeText(m_clipboard.systemClipboard(), text);
}

void ClipPaster::copyTextAfterDelay(const QString& text)
{
    // The gates are asked when the delay is over, so the application in front at that moment
    // decides, not the one at the time of the call.
    Dispatch::mainAfter(kCopyTextDelay, this, [this, text] {
        if (passesGates())
            writeText(m_clipboard.systemClipboard(), text);
    });
}

void ClipPaster::copyURL(const QUrl& url)
{
    // The caller has stored the link as a clip already: the write is not
    // captured a second time.
    m_clipboard.adoptChangeCount(
        writeText(m_clipboard.systemClipboard(), url.toString(QUrl::FullyEncoded)));
}

void ClipPaster::openInTextEdit(const QString& text)
{
    if (!passesGates())
        return;
    ClipboardEnvironment& environment = m_clipboard.services().environment;
    const QString path = environment.writeTemporaryTextFile(text);
    // Without a path there is no file to hand to the editor, and the call ends without a message.
    if (path.isEmpty())
        return;
    if (!environment.openFile(path))
        std::fprintf(stderr, "The text file could not be opened in the default editor\n");
}
