#pragma once

#include <QPointer>
#include <QWidget>

// A popover: a floating frame beside a view that shows one content view. Like
// the preview panel it never takes the keyboard or the pointer, so it can
// show next to an open menu.
class PopupFrame : public QWidget {
    Q_OBJECT
public:
    explicit PopupFrame(QWidget* parent = nullptr);
    ~PopupFrame() override;

    // The shown view; the popover owns it (the previous one goes).
    QWidget* contentWidget() const { return m_content; }
    void setContentWidget(QWidget* content);
    QSize contentSize;

    // Shows the popover beside the view: on its preferred side (Qt::RightEdge
    // or Qt::LeftEdge), or on the other when there is no room.
    void showRelativeTo(QWidget* view, Qt::Edge preferredEdge);
    bool isShown() const { return isVisible(); }
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
};
