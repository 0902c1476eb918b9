/*
 * Holds the content in memory, so a snapshot is always current and its count always matches
 * changeCount(). Writing and clearing both store first, then raise the count, then emit, so
 * listeners already see the new state. Handlers are deferred through the event loop to keep the
 * promise of never calling back synchronously.
 */
#include "platform/clipboard/InProcessClipboard.h"

#include <QPointer>
#include <QTimer>

InProcessClipboard::InProcessClipboard(const QString& name, QObject* parent)
    : SystemClipboard(parent), m_name(name)
{}

InProcessClipboard::~InProcessClipboard() = default;

ClipboardSnapshot InProcessClipboard::currentSnapshot() const
{
    ClipboardSnapshot snapshot;
    snapshot.changeCount = m_changeCount;
    snapshot.content = m_content;
    snapshot.ownContent = true;
    return snapshot;
}

void InProcessClipboard::readContents(QObject* context, SnapshotHandler handler)
{
    QPointer<InProcessClipboard> self(this);
    QTimer::singleShot(0, context, [self, handler = std::move(handler)] {
        // The snapshot is taken when the timer fires, so a write made meanwhile is what the
        // handler gets.
        if (self)
            handler(self->currentSnapshot());
    });
}

qint64 InProcessClipboard::clearContents()
{
    m_content.clear();
    ++m_changeCount;
    Q_EMIT changed(m_changeCount);
    Q_EMIT contentReady(m_changeCount);
    return m_changeCount;
}

qint64 InProcessClipboard::writeContent(const ClipboardContent& content)
{
    m_content = content;
    ++m_changeCount;
    Q_EMIT changed(m_changeCount);
    Q_EMIT contentReady(m_changeCount);
    return m_changeCount;
}

void InProcessClipboard::notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                                           FetchHandler handler)
{
    Q_UNUSED(changeCount);
    Q_UNUSED(timeoutMs);
    // Nobody else can fetch from here, so the answer is false without waiting for the timeout.
    QTimer::singleShot(0, context, [handler = std::move(handler)] { handler(false); });
}
