/*
 * Filters drags by file content, remembers the dropped file and draws the zone's outline. Entering
 * and dropping both go through acceptedFiles, so a drag that lights the outline is judged by the
 * same rule when it lands. A drop runs handleDrop, clears the outline, settles the event and only
 * then announces the file through finishDrop.
 */
#include "preferences/system/FileDropZone.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QVBoxLayout>

FileDropZone::FileDropZone(QWidget* parent) : QWidget(parent), m_localPathLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("dragView"));
    setAcceptDrops(true);
    setMinimumHeight(56);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    m_localPathLabel->setObjectName(QStringLiteral("localPathLabel"));
    m_localPathLabel->setText(QStringLiteral("Drop an image or text file here"));
    m_localPathLabel->setAlignment(Qt::AlignCenter);
    m_localPathLabel->setWordWrap(true);
    m_localPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_localPathLabel);
}

FileDropZone::~FileDropZone() = default;

bool FileDropZone::isImageOrText(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info);
    // inherits() also takes types whose name doesn't begin with "text/" but that derive from plain
    // text, such as application/x-shellscript.
    return type.name().startsWith(QLatin1String("image/")) ||
           type.inherits(QStringLiteral("text/plain"));
}

QList<QUrl> FileDropZone::acceptedFiles(const QMimeData* data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    // A mixed drag isn't refused as a whole: a picture dragged with a folder yields the picture
    // alone.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isImageOrText(url.toLocalFile()))
            files.append(url);
    return files;
}

void FileDropZone::highlight()
{
    m_highlighted = true;
    update();
}

void FileDropZone::unhighlight()
{
    m_highlighted = false;
    update();
}

void FileDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // Once the enter event is ignored, Qt sends this widget no drop for the drag, so the outline
    // must be lit only after this test.
    if (acceptedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    highlight();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileDropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    unhighlight();
    QWidget::dragLeaveEvent(event);
}

void FileDropZone::dropEvent(QDropEvent* event)
{
    const bool taken = handleDrop(event->mimeData());
    // Qt sends no leave event after a drop, so the outline is cleared here, whether the drop was
    // taken or not.
    unhighlight();
    if (!taken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    finishDrop();
}

bool FileDropZone::handleDrop(const QMimeData* data)
{
    const QList<QUrl> files = acceptedFiles(data);
    // A refused drop leaves the earlier URL and label as they were.
    if (files.isEmpty())
        return false;
    // With several files the last one stays.
    for (const QUrl& url : files) {
        m_fileLocalUrl = url;
        m_localPathLabel->setText(QStringLiteral("File Path is ") +
                                  url.toString(QUrl::FullyEncoded));
    }
    if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
    }
    return true;
}

// Announces the remembered URL, not the drop's data, so it must follow a handleDrop that returned
// true. Two files dropped together give one signal, for the second.
void FileDropZone::finishDrop()
{
    qInfo().noquote() << "Conclude here";
    if (m_fileLocalUrl.isValid())
        Q_EMIT fileDropped(m_fileLocalUrl);
}

void FileDropZone::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 px pen straddles its path, so the frame is inset by 1 px: in a widget 100 px wide the
    // path runs from 1 to 99 and the stroke covers 0 to 100 without being cut off.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_highlighted) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    } else {
        // A faint dashed outline shows where to drop.
        QPen pen(palette().color(QPalette::Mid), 1, Qt::DashLine);
        painter.setPen(pen);
    }
    painter.drawRoundedRect(frame, 6, 6);
}
