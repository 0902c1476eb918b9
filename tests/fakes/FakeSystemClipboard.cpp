/*
 * Plays a clipboard whose every change, own or foreign, runs through change(): it raises the
 * change count, answers fetch waits for older counts with false and builds a snapshot in
 * m_reading. finishReading() then publishes that snapshot as m_ready and answers the waiting
 * reads, at once for own writes and later for foreign copies while reads are deferred. Content is
 * ready exactly when m_ready carries the current change count. Handlers are taken out of their
 * lists before they run, so they may call back into the clipboard, and are dropped if their
 * context is gone.
 */
#include "FakeSystemClipboard.h"

#include "platform/clipboard/ClipboardTypeIds.h"

#include <QTimer>

#include <utility>

FakeSystemClipboard::FakeSystemClipboard(QObject* parent) : SystemClipboard(parent)
{
    m_ready.changeCount = 0;
}

FakeSystemClipboard::~FakeSystemClipboard() = default;

void FakeSystemClipboard::readContents(QObject* context, SnapshotHandler handler)
{
    m_pendingReads.append({context, std::move(handler)});
    // Even ready content is delivered from the event loop, so the handler never runs inside this
    // call. If a deferred copy arrives first, deliverReads() does nothing and the read waits for
    // finishReading().
    if (m_ready.changeCount == m_changeCount)
        QTimer::singleShot(0, this, [this] { deliverReads(); });
}

qint64 FakeSystemClipboard::clearContents()
{
    const qint64 count = change({}, true);
    // Recorded after change() returns, so slots run by its signals don't find this write in
    // writes() yet.
    m_writes.append({count, {}, true});
    return count;
}

qint64 FakeSystemClipboard::writeContent(const ClipboardContent& content)
{
    const qint64 count = change(content, true);
    m_writes.append({count, content, false});
    return count;
}

void FakeSystemClipboard::notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                                            FetchHandler handler)
{
    const int id = ++m_nextFetchId;
    if (changeCount != m_changeCount) {
        QTimer::singleShot(0, context, [handler = std::move(handler)] { handler(false); });
        return;
    }
    m_pendingFetches.append({changeCount, context, std::move(handler), id});
    // The timer looks its wait up by id, as positions shift when other waits are answered. A wait
    // already answered is no longer found, so no handler runs twice.
    QTimer::singleShot(timeoutMs, this, [this, id] {
        for (qsizetype i = 0; i < m_pendingFetches.size(); ++i) {
            if (m_pendingFetches.at(i).id != id)
                continue;
            PendingFetch fetch = m_pendingFetches.takeAt(i);
            if (fetch.context)
                fetch.handler(false);
            return;
        }
    });
}

void FakeSystemClipboard::afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                                 std::function<void()> then)
{
    if (!context)
        return;
    if (!m_focusedOwnerHolding || changeCount != m_changeCount) {
        then();
        return;
    }
    m_waitingForLetGo.append({context, std::move(then)});
}

void FakeSystemClipboard::focusedOwnerLetGo()
{
    // A callback that asks to wait again lands in the fresh list and stays there until the next
    // call.
    const auto waiting = std::exchange(m_waitingForLetGo, {});
    for (const auto& [context, then] : waiting) {
        if (context)
            then();
    }
}

qint64 FakeSystemClipboard::simulateCopy(const ClipboardContent& content,
                                         const ClipboardProgram& owner)
{
    return change(content, false, owner);
}

qint64 FakeSystemClipboard::simulateCopyText(const QString& text, const ClipboardProgram& owner)
{
    ClipboardContent content;
    content.setString(QString::fromLatin1(ClipboardTypeIds::String), text);
    return simulateCopy(content, owner);
}

qint64 FakeSystemClipboard::simulateClear()
{
    return change({}, false);
}

void FakeSystemClipboard::finishReading()
{
    // Nothing is published twice for one change count.
    if (m_ready.changeCount == m_changeCount)
        return;
    m_ready = m_reading;
    // Own writes and incomplete copies are left out of contentRead, but contentReady follows for
    // them too.
    if (!m_ready.ownContent && m_ready.complete)
        Q_EMIT contentRead(m_ready);
    Q_EMIT contentReady(m_changeCount);
    deliverReads();
}

void FakeSystemClipboard::simulateFetch()
{
    finishFetches(true, false);
}

void FakeSystemClipboard::notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs,
                                                 int longWaitMs, QObject* context,
                                                 FetchHandler handler)
{
    // An outdated change count adds no wait, and last() would then mark someone else's; only a
    // grown list means the last entry is ours.
    const qsizetype waiting = m_pendingFetches.size();
    notifyWhenFetched(changeCount, m_pasteTargetKnown ? longWaitMs : shortWaitMs, context,
                      std::move(handler));
    if (m_pendingFetches.size() > waiting)
        m_pendingFetches.last().afterPasteKeys = true;
}

void FakeSystemClipboard::simulatePasteNotFetched()
{
    QList<PendingFetch> done;
    // Walking backwards keeps the unvisited indexes valid after takeAt(), and prepend() restores
    // the order in which the waits were added.
    for (qsizetype i = m_pendingFetches.size() - 1; i >= 0; --i) {
        if (m_pendingFetches.at(i).afterPasteKeys &&
            m_pendingFetches.at(i).changeCount == m_changeCount)
            done.prepend(m_pendingFetches.takeAt(i));
    }
    for (const PendingFetch& fetch : done) {
        if (fetch.context)
            fetch.handler(false);
    }
}

qint64 FakeSystemClipboard::change(const ClipboardContent& content, bool own,
                                   const ClipboardProgram& owner)
{
    ++m_changeCount;
    // Runs after the count was raised: when it goes from 4 to 5, waits for 4 are the "others" and
    // get false.
    finishFetches(false, true);
    ClipboardSnapshot snapshot;
    snapshot.changeCount = m_changeCount;
    snapshot.ownContent = own;
    snapshot.owner = owner;
    const QString concealed = QString::fromLatin1(ClipboardTypeIds::Concealed);
    snapshot.concealed = content.hasType(concealed);
    snapshot.content = content;
    if (!own && snapshot.concealed && !m_concealedDataFetched) {
        ClipboardContent markers;
        for (const ClipboardContent::Entry& entry : content.entries()) {
            if (isClipboardMarkerType(entry.first))
                markers.setData(entry.first, entry.second);
        }
        snapshot.content = markers;
        snapshot.concealedDataWithheld = true;
    }
    // Used up by one foreign copy; an own write in between leaves the flag set for the next one.
    if (!own && m_nextIncomplete) {
        snapshot.complete = false;
        snapshot.content.clear();
        m_nextIncomplete = false;
    }
    // Set before the signal, so that a slot may call finishReading() itself. A further copy while
    // reads are deferred overwrites it, and the earlier one is never published.
    m_reading = snapshot;
    Q_EMIT changed(m_changeCount);
    if (own || !m_readsDeferred)
        finishReading();
    return m_changeCount;
}

void FakeSystemClipboard::deliverReads()
{
    if (m_ready.changeCount != m_changeCount)
        return;
    const QList<PendingRead> reads = std::exchange(m_pendingReads, {});
    for (const PendingRead& read : reads) {
        if (read.context)
            read.handler(m_ready);
    }
}

void FakeSystemClipboard::finishFetches(bool fetched, bool onlyOthers)
{
    QList<PendingFetch> done;
    for (qsizetype i = m_pendingFetches.size() - 1; i >= 0; --i) {
        const bool current = m_pendingFetches.at(i).changeCount == m_changeCount;
        if (onlyOthers ? !current : current)
            done.prepend(m_pendingFetches.takeAt(i));
    }
    for (const PendingFetch& fetch : done) {
        if (fetch.context)
            fetch.handler(fetched);
    }
}
