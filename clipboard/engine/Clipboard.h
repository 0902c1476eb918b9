#pragma once

#include "platform/clipboard/ClipboardSnapshot.h"
#include "store/model/ClipData.h"
#include "store/model/ClipDictionary.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Alert;
class ClipPaster;
class ClipboardEnvironment;
class ClipboardTransforms;
class EngineTransformHost;
class ClipboardShell;
class ClipReader;
class ClipStoreReader;
class ClipTriggers;
class ClipWriter;
class HotKeyCenter;
class KeySender;
class MultiplePaster;
class SystemClipboard;
class ScreenEdgeTrigger;
class SetCopies;
class TriggerPaster;
class Settings;

// The services the engine works with; none is owned, all outlive it.
struct ClipboardServices {
    SystemClipboard& systemClipboard; // the desktop's clipboard
    Settings& settings;
    KeySender& keySender;
    HotKeyCenter* hotKeys;  // may be null: no hot key steps aside
    ClipReader& clips;      // the system clip
    ClipWriter& store;      // copies become clips
    ClipTriggers& triggers; // typed triggers paste through the engine
    ClipboardEnvironment& environment;
    Alert& alert;
    // A read-only store connection for a worker thread, on which the data of
    // a system clip of megabytes is read before it goes back on the
    // clipboard; unset: it is read on the GUI thread.
    std::function<std::unique_ptr<ClipStoreReader>()> openReader = {};
};

// The clipboard engine: notices every copy made in any application and turns
// it into a clip, appends copies to the newest clip, and pastes clips, texts
// and emoji into the application in front.
//
// A copy is noticed by the tick, checkForChangesInPasteboard(): it runs
// whenever the clipboard reports a change (nothing runs while nobody copies),
// so copies made in quick succession each become a clip; every copy the
// clipboard read (in full, or what came of one the next copy cut short) is
// also handed over directly, so none is lost while this thread is busy. The
// content of a copy is read without blocking; once it has arrived it is
// committed to the store, and only then do the copy hooks and any notice run.
// A copy that may show a picture, or a large one, is first read and prepared
// on a worker (its text decoded, its kind and title found, its hash, its
// stored form and the thumbnail of its picture) and committed when that is
// done, so the GUI thread never waits for it. While that work (or a modal
// alert opened inside it) is under way, ticks do nothing and arriving copies
// wait their turn.
//
// Everything but such a copy's reading and preparation runs on the GUI
// thread.
class Clipboard : public QObject {
    Q_OBJECT
public:
    using NewCopyHook = std::function<void(const ClipData&)>;

    explicit Clipboard(const ClipboardServices& services, QObject* parent = nullptr);
    ~Clipboard() override;

    SystemClipboard& systemClipboard() const { return m_services.systemClipboard; }
    Settings& def() const { return m_services.settings; }
    const ClipboardServices& services() const { return m_services; }

    // The shell's side of the clip browser, copy feedback, hot keys and file
    // sharing; null until the shell plugs itself in.
    void setShell(ClipboardShell* shell) { m_shell = shell; }
    ClipboardShell* shell() const { return m_shell; }

    // --- State shared with the shell, the menus and the key monitor -------
    // Whether Control is held (told by the key monitor and the clip
    // browser); the screen-edge trigger watches the mouse only then.
    bool keyIsDown() const { return m_keyIsDown; }
    void setKeyIsDown(bool down);
    // The clip data dictionaries of a multiple paste, in paste order.
    const QList<ClipDictionary>& multiplePasteQueue() const { return m_multiplePasteQueue; }
    void setMultiplePasteQueue(const QList<ClipDictionary>& queue) { m_multiplePasteQueue = queue; }
    void queueForMultiplePaste(const ClipDictionary& dictionary);
    void clearMultiplePasteQueue() { m_multiplePasteQueue.clear(); }
    // The clipboard change count last seen: a different one is a new copy.
    qint64 seenChangeCount() const { return m_changeCount; }
    // A writer whose write must not become a clip hands in the clipboard's
    // count after its write.
    void adoptChangeCount(qint64 count);
    // Called in order with the record of each captured clip, after the store
    // has taken it.
    void addCopyHook(NewCopyHook hook);
    // A copy that holds more than this is prepared on a worker, as one that
    // may show a picture is.
    static constexpr qint64 kLargeCopyBytes = 512 * 1024;
    // Whether a copy, as the clipboard holds it, is read (its text decoded,
    // its kind and title found) and prepared on a worker before it is
    // stored: one that may show a picture, or one over kLargeCopyBytes.
    static bool readsOnWorker(const ClipboardContent& content);
    // How long append mode waits for its copy: an application with nothing
    // to copy puts nothing on the clipboard, and the user's next copy, made
    // much later, must become a clip of its own.
    static constexpr int kAppendWaitMs = 2000;
    // Appends the next copy to the newest clip, if it comes within
    // kAppendWaitMs; append mode ends then in any case.
    void appendNextCopy();
    bool appendsNextCopy() const { return m_appendNextCopy; }
    // The clip set the copy now awaited goes to: the newest copy into a set's
    // (below) while one is awaited, else the copy target the user chose
    // ("History" unless the user chose another).
    QString copyTarget() const;
    QString chosenCopyTarget() const { return m_copyTarget; }
    void setCopyTarget(const QString& clipSetName) { m_copyTarget = clipSetName; }
    // A copy into a clip set (the copy-to-set hot keys and menu): the copy
    // that its own Ctrl+C makes goes to the set in place of the chosen
    // target, as a copy of its own (ClipData::singleCopy), however late it
    // comes, until endCopyIntoSet(). That is the first copy made after the
    // key went out by the program it went to; with several awaited from one
    // program, in the order of their keys. Any other copy goes to the chosen
    // target. Where the program can't be told, the first copy made after the
    // key went out is taken.
    using SetCopy = quint64;
    SetCopy awaitCopyIntoSet(const QString& clipSetName);
    // Sends its Ctrl+C, as sendCopyKeystroke() does.
    void sendCopyKeystrokeIntoSet(SetCopy copy);
    void endCopyIntoSet(SetCopy copy);
    // The captures into another set than "History" since the user was last
    // reminded of it; the count starts again when the user picks a target.
    int copiesSinceReminder() const { return m_copiesSinceReminder; }
    void restartCopyReminder() { m_copiesSinceReminder = 0; }
    // The paste queued by a click on a row of a tray clip menu, pasted by
    // pasteQueuedClip() once the menu has closed.
    void queuePaste(const ClipDictionary& dictionary, const QString& kind);
    bool hasQueuedPaste() const { return m_queuedPaste.has_value(); }
    void dropQueuedPaste() { m_queuedPaste.reset(); }

    // --- Watching the clipboard -------------------------------------------
    // Starts the tick on every change the clipboard reports (and once now,
    // for a change made before).
    void startWatching();
    void stopWatching();
    bool isWatching() const;
    void checkForChangesInClipboard();

    // Counts one paste of that many characters ("ClipPastesCount",
    // "ClipPastedCharsCount").
    void countPaste(qsizetype pastedCharacters);

    // --- Append mode and the screen-edge trigger -------------------------
    // Appends the copy to the newest clip of "History"; true when that clip
    // was changed and saved.
    bool appendToLastClip(const ClipboardSnapshot& copy);
    void checkScreenEdgeTrigger();
    bool shouldSkipEdgeTrigger();

    // --- Writes, keystrokes and the restore of the system clip ------------
    void sendPasteKeystroke();
    void sendCopyKeystroke();
    // Register the program's Ctrl+V ("TessarinePasteHotKey") and Ctrl+C
    // ("CopyHOTKEY") hot keys again, while their settings are on, with the
    // shell's actions.
    void registerPasteHotKey();
    void registerCopyHotKey();
    void restoreSystemClip();
    void setClipboardToSystemClip(bool forceSync);
    void writeClipData(const ClipDictionary& dictionary);
    void copyText(const QString& text);
    void copyTextAfterDelay(const QString& text);
    // Puts a link its caller has already stored as a clip on the clipboard;
    // the engine doesn't capture it again.
    void copyURL(const QUrl& url);
    void openInTextEdit(const QString& text);

    // --- Pastes ------------------------------------------------------------
    void pasteClip(const ClipDictionary& dictionary, const QString& kind);
    void pasteQueuedClip();
    void pasteClipFromMenu(const ClipDictionary& dictionary, const QString& kind);
    void pasteText(const QString& text);
    void pastePlainText(const QString& text);
    // What became of a picked emoji: nothing (a gate stopped it), pasted into
    // the application in front, or left on the clipboard to become clip 0
    // ("EmojiClipImmediately" off).
    enum class EmojiPaste { Nothing, Pasted, LeftAsClip };
    EmojiPaste pasteEmoji(const QString& emoji);
    void toggleClipboard();
    // Pastes the clips of arrMuliplePaste one after another; a new run
    // cancels the one in progress.
    void pasteMultiple();
    // Replaces a typed trigger by its clip.
    void pasteTrigger(const ClipDictionary& dictionary, const QString& kind, int eraseCount,
                      bool triggerFormat, bool triggerSpace);
    void typeShiftSpace();
    // Runs the work once the trigger expansion under way has typed its last
    // key (at once when none is under way).
    void afterTriggerExpansion(std::function<void()> work);
    // The key that ended the trigger, held back: the work types it after the
    // clip, in place of the space the clip asks for (at once when no
    // expansion is under way).
    void typeEndKeyAfterTriggerExpansion(std::function<void()> typeKey);
    // Runs the work once the pastes under way (a numbered paste, Ctrl+Alt+V,
    // a multiple paste) have been fetched by the application and it has had
    // a moment to insert them; at once when none is under way.
    void afterPaste(std::function<void()> work);

    // --- Text transforms of a clip ----------------------------------------
    ClipboardTransforms& transforms() const { return *m_transforms; }

Q_SIGNALS:
    // A capture or an append has been committed (for tests and tools).
    void copyCommitted(qint64 changeCount);
    // A paste, an emoji or a trigger expansion was counted (the usage
    // statistics changed).
    void pasteCounted();

private:
    friend class ClipPaster;
    friend class MultiplePaster;
    friend class TriggerPaster;

    enum class AppendOutcome { Merged, NotMerged, ReplacedByPaths };

    void contentArrived(const ClipboardSnapshot& first);
    void copyRead(const ClipboardSnapshot& snapshot);
    // Commits the copy; the engine stays busy while its capture goes on on
    // a worker.
    void commitCopy(const ClipboardSnapshot& snapshot);
    // The ticks and waiting copies held back while a copy was committed.
    void afterCommits();
    AppendOutcome appendCopy(const ClipboardSnapshot& copy);
    // Captures the copy as a new clip; false when the capture goes on on a
    // worker (captured() ends it).
    bool captureNewClip(const ClipboardSnapshot& snapshot);
    void captured(const ClipData& record, qint64 changeCount, bool remind);
    // Asks whether copies go back to History (the capture goes on meanwhile).
    void remindOfCopyTarget(const QString& target);
    int askToSwitchBackToHistory(const QString& target);
    void scheduleTick();

    ClipboardServices m_services;
    ClipboardShell* m_shell = nullptr;
    std::unique_ptr<ScreenEdgeTrigger> m_edgeTrigger;
    std::unique_ptr<ClipPaster> m_paster;
    std::unique_ptr<MultiplePaster> m_multiplePaster;
    std::unique_ptr<TriggerPaster> m_triggerPaster;
    std::unique_ptr<EngineTransformHost> m_transformHost;
    std::unique_ptr<ClipboardTransforms> m_transforms;
    bool m_watching = false;
    bool m_keyIsDown = false;
    bool m_readInFlight = false;
    bool m_busy = false;
    bool m_tickAfterBusy = false;
    bool m_tickScheduled = false;
    // Copies read while a commit was under way, waiting their turn.
    QList<ClipboardSnapshot> m_waitingCopies;
    QList<ClipDictionary> m_multiplePasteQueue;
    qint64 m_changeCount = 0;
    QList<NewCopyHook> m_copyHooks;
    // One-shot: the next copy is appended to the newest clip.
    bool m_appendNextCopy = false;
    QString m_copyTarget;
    std::unique_ptr<SetCopies> m_setCopies;
    int m_copiesSinceReminder = 0;
    bool m_reminderOpen = false;
    struct QueuedPaste {
        ClipDictionary dictionary;
        QString kind;
    };
    std::optional<QueuedPaste> m_queuedPaste;
    // Ends append mode when its copy doesn't come.
    QTimer m_appendWait;
};
