#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QMimeData;

// Receives the file dropped on a FileDropZone.
class FileDropZoneDelegate {
public:
    virtual ~FileDropZoneDelegate() = default;
    virtual void uploadFileToDrive(const QUrl& fileUrl) = 0;
};

// A drop zone for one kind of drop: a local file whose content is an image
// or text. It outlines itself (accent colour, 2 px) while such a drag is
// over it, shows the dropped file's URL in its label, brings its window to
// the front and hands the URL to its delegate, which does the work. Other
// drags (text, colours, pictures that aren't files, files of other kinds)
// are refused.
class FileDropZone : public QWidget {
    Q_OBJECT
public:
    explicit FileDropZone(QWidget* parent = nullptr);
    ~FileDropZone() override;

    // Not owned; may be null (a drop then only shows the path).
    void setDelegate(FileDropZoneDelegate* delegate) { m_delegate = delegate; }
    FileDropZoneDelegate* delegate() const { return m_delegate; }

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
    FileDropZoneDelegate* m_delegate = nullptr;
    bool m_highlighted = false;
};
