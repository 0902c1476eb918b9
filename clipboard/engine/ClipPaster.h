#pragma once

#include "clipboard/engine/PastedCharacters.h"

#include "clipboard/engine/WaitingWork.h"
#include "store/model/ClipDictionary.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;

// The paste side of the engine: the gates, the writes, the own-write rule,
// the synthetic Ctrl+V and Ctrl+C, the paste sound and the restore of the
// system clip (the newest clip of "History") after a paste.
//
// The restore waits until the application in front has fetched what was
// pasted (at least half a second; when nothing fetches it, at most a couple
// of seconds, or a quarter of a minute for a program known to have the
// keyboard). The keys typed after a paste, and the next step of a run, wait
// until that application has handled the paste keys: it fetched the clip, or
// it showed that it passed over them without fetching (it answered a ping
// sent after them, and asked for nothing before); a couple of seconds at most
// for one that can't be asked, a quarter of a minute while one that can is
// behind. The restore never replaces a newer content: when the user copied
// something, or another paste wrote in the meantime, that content stays.
class ClipPaster : public QObject {
    Q_OBJECT
public:
    // The least time between a paste's write and its restore, in seconds.
    static constexpr double kRestoreDelay = 0.5;
    // How long what follows a paste waits at most for a target that can't be
    // told or asked (the paste may have gone nowhere).
    static constexpr int kFetchTimeoutMs = 2000;
    // How long the restore waits at most for a program known to have the
    // keyboard, and the keys typed after a paste for one that is behind: one
    // may be slow to ask (its keys held by a screen reader that starts,
    // about 12 s, or that answers for each key on a busy machine, several
    // seconds; a large document), and neither may come first: the keys
    // would land before the clip, the restore would be pasted in place of it.
    static constexpr int kTargetFetchTimeoutMs = 15000;
    // The least time between a paste's Ctrl+V and the keys typed after it:
    // the target inserts what it fetched a moment after fetching it.
    static constexpr double kTypingDelay = 0.2;
    // How long the program's own Ctrl+V hot key steps aside for the paste
    // key, in seconds.
    static constexpr double kPasteHotKeyReturn = 0.5;

    explicit ClipPaster(Clipboard& clipboard);

    // The accessibility gate, then the excluded-application gate.
    bool passesGates();
    bool passesAccessibilityGate();

    // The write of a clip paste: only the text when "PastePlainText" is on
    // and the clip is not an image, else every representation. Returns the
    // change count after the write and the characters written; none when
    // there was nothing to write.
    struct ClipWrite {
        qint64 changeCount = 0;
        PastedCharacters characters;
    };
    std::optional<ClipWrite> writeClip(const ClipDictionary& dictionary, const QString& kind,
                                       bool plainText);
    // Adopts the change count unless "MoveLastPastedToZero" asks for the
    // pasted content to be captured again.
    void applyOwnWriteRule(qint64 changeCount);

    // A paste under way while the token lives: afterPaste() waits for it.
    class PasteUnderWay;
    using PasteToken = std::shared_ptr<PasteUnderWay>;
    PasteToken pasteUnderWay();
    // Runs the work once no paste is under way (at once when none is).
    void afterPaste(std::function<void()> work);

    void pasteClip(const ClipDictionary& dictionary, const QString& kind, double keystrokeDelay);
    void pasteText(const QString& text);
    void pastePlainText(const QString& text);
    // True when the emoji was pasted, false when it was only put on the
    // clipboard; none when a gate stopped it.
    std::optional<bool> pasteEmoji(const QString& emoji);
    // The newest clip's text pasted for Ctrl+Alt+V, once its keys are let go.
    void toggleClipboard();

    // Queues the Ctrl+V for the next turn of the event loop; it counts as a
    // paste of those characters once it has been sent.
    void sendPasteKeystroke(const PastedCharacters& pastedCharacters);
    // Runs the work (the paste keys) once the program with the keyboard, if
    // it owned the clipboard until the write at that change count took it,
    // has handled that loss: until then its paste key may paste its own
    // older copy. At once in any other case. Passes whether the content is
    // still on the clipboard: a copy or paste meanwhile ends the wait.
    void afterTargetLetGo(qint64 writeChangeCount, std::function<void(bool stillCurrent)> work);
    // Sends the Ctrl+V now; the program's own Ctrl+V hot key steps aside and
    // comes back after the delay. True when the key was sent.
    bool postPasteKeystroke(const PastedCharacters& pastedCharacters, double reRegisterDelay);
    // Queues the Ctrl+C for the next turn of the event loop; `justBefore`
    // runs right before it goes out.
    void sendCopyKeystroke(std::function<void()> justBefore = {});
    void registerPasteHotKey();
    void registerCopyHotKey();
    // The characters of the text now on the clipboard (none without text).
    PastedCharacters currentTextCharacters() const;

    void restoreSystemClip();
    // Restores the system clip once the content written at that change count
    // has been fetched (or the wait is over), unless it was replaced.
    void scheduleRestoreAfterPaste(qint64 writeChangeCount);
    // How long what follows a paste waits for its target now: one of the two
    // bounds above, by whether a program is known to have the keyboard.
    int targetFetchTimeoutMs() const;
    // Runs the work when the content written at that change count has been
    // fetched, or the wait (timeoutMs) is over, but not before the least
    // delay; passes whether the content is still on the clipboard.
    void afterPasteFetched(qint64 writeChangeCount, double leastDelay,
                           std::function<void(bool stillCurrent)> work,
                           int timeoutMs = kFetchTimeoutMs);
    // For what follows the paste keys just sent (the keys the user typed
    // meanwhile, the next step of a run): runs the work once the program
    // with the keyboard has handled them, fetched or not (see
    // SystemClipboard::notifyWhenPasteHandled(): kFetchTimeoutMs for a
    // program that can't be asked, kTargetFetchTimeoutMs while one that can
    // is behind), but not before the least delay; passes whether the content
    // is still on the clipboard.
    void afterPasteHandled(qint64 writeChangeCount, double leastDelay,
                           std::function<void(bool stillCurrent)> work);
    void setClipboardToSystemClip(bool forceSync);
    void writeClipData(const ClipDictionary& dictionary);
    void copyText(const QString& text);
    void copyTextAfterDelay(const QString& text);
    void copyURL(const QUrl& url);
    void openInTextEdit(const QString& text);

private:
    // The work, once the least delay since this call is over too.
    std::function<void(bool)> afterLeastDelay(qint64 writeChangeCount, double leastDelay,
                                              std::function<void(bool stillCurrent)> work);
    void pasteSystemClipAsPlainText(const PasteToken& token);
    // Puts the system clip's data on the clipboard.
    void writeSystemClip(const ClipDictionary& dictionary, bool forceSync);
    // The Ctrl+V, the sound and the restore; the paste stays under way (the
    // token) until the target has fetched it.
    void finishPaste(qint64 writeChangeCount, const PastedCharacters& characters,
                     const PasteToken& token = {});
    void pasteDone();
    bool shouldStepAside(QLatin1StringView settingKey) const;

    Clipboard& m_clipboard;
    // The pastes under way and the work that waits for them.
    WaitingWork m_pastes;
};
