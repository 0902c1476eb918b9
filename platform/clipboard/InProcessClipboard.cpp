#include "platform/clipboard/InProcessClipboard.h"

#include <QPointer>
#include <QTimer>

InProcessPasteboard::InProcessPasteboard(const QString& name, QObject* parent)
    : Pasteboard(parent), m_name(name)
{}

InProcessPasteboard::~InProcessPasteboard() = default;

PasteboardSnapshot InProcessPasteboard::currentSnapshot() const
{
    PasteboardSnapshot snapshot;
    snapshot.changeCount = m_changeCount;
    snapshot.content = m_content;
    snapshot.ownContent = true;
    return snapshot;
}

void InProcessPasteboard::readContents(QObject* context, SnapshotHandler handler)
{
    QPointer<InProcessPasteboard> self(this);
    QTimer::singleShot(0, context, [self, handler = std::move(handler)] {
        if (self)
            handler(self->currentSnapshot());
    });
}

qint64 InProcessPasteboard::clearContents()
{
    m_content.clear();
    ++m_changeCount;
    Q_EMIT changed(m_changeCount);
    Q_EMIT contentReady(m_changeCount);
    return m_changeCount;
}

qint64 InProcessPasteboard::writeContent(const PasteboardContent& content)
{
    m_content = content;
    ++m_changeCount;
    Q_EMIT changed(m_changeCount);
    Q_EMIT contentReady(m_changeCount);
    return m_changeCount;
}

void InProcessPasteboard::notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                                            FetchHandler handler)
{
    Q_UNUSED(changeCount);
    Q_UNUSED(timeoutMs);
    QTimer::singleShot(0, context, [handler = std::move(handler)] { handler(false); });
}
