#pragma once

#include "platform/clipboard/SystemClipboard.h"

#include <QList>
#include <QPointer>

// A general pasteboard for unit tests of the layers above the platform: the
// test plays the other programs (copies, clears, a paste target fetching the
// content) and sees every write.
class FakeSystemClipboard : public SystemClipboard {
    Q_OBJECT
public:
    explicit FakeSystemClipboard(QObject* parent = nullptr);
    ~FakeSystemClipboard() override;

    QString name() const override { return QStringLiteral("general"); }
    qint64 changeCount() const override { return m_changeCount; }
    ClipboardSnapshot currentSnapshot() const override { return m_ready; }
    void readContents(QObject* context, SnapshotHandler handler) override;
    void setConcealedDataFetched(bool fetched) override { m_concealedDataFetched = fetched; }
    bool isConcealedDataFetched() const override { return m_concealedDataFetched; }
    qint64 clearContents() override;
    qint64 writeContent(const ClipboardContent& content) override;
    void notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                           FetchHandler handler) override;
    bool canTellPasteTarget() const override { return m_pasteTargetKnown; }
    ClipboardProgram programWithKeyboard() const override { return m_programWithKeyboard; }
    // Waits as notifyWhenFetched() does, the long wait while a paste target
    // is known; simulatePasteNotFetched() tells that it passed over the keys.
    void notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs, int longWaitMs,
                                QObject* context, FetchHandler handler) override;
    void afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                std::function<void()> then) override;

    // --- The test's side ---

    // Another program copies this content (the owner: which one, unknown
    // unless told). A concealed copy is reduced to its marker types unless
    // concealed data is fetched.
    qint64 simulateCopy(const ClipboardContent& content, const ClipboardProgram& owner = {});
    qint64 simulateCopyText(const QString& text, const ClipboardProgram& owner = {});
    // Another program empties the clipboard.
    qint64 simulateClear();
    // While deferred, a foreign copy is not ready (readContents() waits) until
    // finishReading(); the default is immediate.
    void setReadsDeferred(bool deferred) { m_readsDeferred = deferred; }
    void finishReading();
    // A foreign copy whose reading was abandoned: it arrives incomplete.
    void setNextReadIncomplete(bool incomplete) { m_nextIncomplete = incomplete; }
    // A paste target fetches the current content: the fetch handlers waiting
    // for this change count get true.
    void simulateFetch();
    // The paste target handled the paste keys without fetching: what waits
    // for them (notifyWhenPasteHandled) gets false; the restore, which waits
    // for the fetch, still waits.
    void simulatePasteNotFetched();
    // Whether a program has the keyboard, so a paste's target can be told
    // (off by default).
    void setPasteTargetKnown(bool known) { m_pasteTargetKnown = known; }
    // The program with the keyboard, which keys sent now go to (unknown
    // unless told).
    void setProgramWithKeyboard(const ClipboardProgram& program)
    {
        m_programWithKeyboard = program;
    }
    // While set, every write takes the clipboard from the program with the
    // keyboard, which has not handled that loss yet: what waits for it
    // (afterFocusedOwnerLetGo) runs at focusedOwnerLetGo(). Off by default:
    // at once.
    void setFocusedOwnerHolding(bool holding) { m_focusedOwnerHolding = holding; }
    void focusedOwnerLetGo();

    struct Write {
        qint64 changeCount = 0;
        ClipboardContent content; // empty for a clear
        bool clear = false;
    };
    const QList<Write>& writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    int pendingReadCount() const { return int(m_pendingReads.size()); }

private:
    struct PendingRead {
        QPointer<QObject> context;
        SnapshotHandler handler;
    };
    struct PendingFetch {
        qint64 changeCount = 0;
        QPointer<QObject> context;
        FetchHandler handler;
        int id = 0;
        bool afterPasteKeys = false;
    };

    qint64 change(const ClipboardContent& content, bool own, const ClipboardProgram& owner = {});
    void deliverReads();
    void finishFetches(bool fetched, bool onlyOthers);

    qint64 m_changeCount = 0;
    ClipboardSnapshot m_ready;
    ClipboardSnapshot m_reading;
    bool m_readsDeferred = false;
    bool m_nextIncomplete = false;
    bool m_concealedDataFetched = false;
    bool m_pasteTargetKnown = false;
    ClipboardProgram m_programWithKeyboard;
    bool m_focusedOwnerHolding = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_waitingForLetGo;
    QList<Write> m_writes;
    QList<PendingRead> m_pendingReads;
    QList<PendingFetch> m_pendingFetches;
    int m_nextFetchId = 0;
};
