#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMimeData;

// What a FileDropView hands its drags to.
class FolderDropDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The operation offered while the drag is over the view.
    virtual Qt::DropAction acceptsDrag(const QMimeData* data) = 0;
    // The drop itself; true accepts it.
    virtual bool handleDrop(const QMimeData* data) = 0;
};

// A plain view that takes drags of file URLs only and hands each to its
// delegate (a weak reference: without a delegate it offers nothing and
// refuses the drop). It draws nothing of its own.
class FileDropView : public QWidget {
    Q_OBJECT
public:
    explicit FileDropView(QWidget* parent = nullptr);

    FolderDropDelegate* delegate() const { return m_delegate; }
    void setDelegate(FolderDropDelegate* delegate) { m_delegate = delegate; }

    // Whether the data carries a file URL (the one type the view takes).
    static bool carriesFileURL(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<FolderDropDelegate> m_delegate;
    Qt::DropAction m_offered = Qt::IgnoreAction;
};
