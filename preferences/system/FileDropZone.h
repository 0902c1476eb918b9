#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QMimeData;

// A drop zone for one kind of drop: a local file whose content is an image
// or text. It outlines itself (accent colour, 2 px) while such a drag is
// over it, shows the dropped file's URL in its label, brings its window to
// the front and announces the URL (fileDropped), whose receiver does the work. Other
// drags (text, colours, pictures that aren't files, files of other kinds)
// are refused.
class FileDropZone : public QWidget {
    Q_OBJECT
public:
    explicit FileDropZone(QWidget* parent = nullptr);
    ~FileDropZone() override;

    QLabel* localPathLabel() const { return m_localPathLabel; }
    // The last dropped file; empty until one is dropped.
    QUrl fileLocalUrl() const { return m_fileLocalUrl; }
    bool isHighlighted() const { return m_highlighted; }

    // The files of a drag this view takes, in order: local files whose
    // content is an image or text.
    static QList<QUrl> acceptedFiles(const QMimeData* data);
    static bool isImageOrText(const QString& path);

    virtual void highlight();
    virtual void unhighlight();

Q_SIGNALS:
    // A file was dropped (once per drop; unconnected, a drop only shows the
    // path).
    void fileDropped(const QUrl& fileUrl);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool handleDrop(const QMimeData* data);
    void finishDrop();

    QLabel* m_localPathLabel;
    QUrl m_fileLocalUrl;
    bool m_highlighted = false;
};
