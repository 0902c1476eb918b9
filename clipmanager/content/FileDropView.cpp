/*
 * Lets a widget take dragged local files and leaves the decision about them to a delegate. The
 * delegate is asked for an operation once, when the drag enters; its answer is kept in m_offered
 * for the moves that follow. The drop checks data and delegate anew, since the delegate may have
 * gone in between.
 */
#include "clipmanager/content/FileDropView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

FileDropView::FileDropView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

bool FileDropView::carriesFileURL(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file among the URLs is enough; the others may be web addresses.
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl& url) { return url.isLocalFile(); });
}

void FileDropView::dragEnterEvent(QDragEnterEvent* event)
{
    // Clears the answer to an earlier drag, which dragMoveEvent() would otherwise go on using.
    m_offered = Qt::IgnoreAction;
    if (carriesFileURL(event->mimeData()) && m_delegate)
        m_offered = m_delegate->acceptsDrag(event->mimeData());
    if (m_offered == Qt::IgnoreAction || !(event->possibleActions() & m_offered)) {
        event->ignore();
        return;
    }
    event->setDropAction(m_offered);
    event->accept();
}

void FileDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_offered == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(m_offered);
    event->accept();
}

void FileDropView::dropEvent(QDropEvent* event)
{
    const bool accepted = carriesFileURL(event->mimeData()) && m_delegate &&
                          m_delegate->handleDrop(event->mimeData());
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
