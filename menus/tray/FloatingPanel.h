#pragma once

#include <QWidget>

// A floating panel for window layouts: frameless, above other windows,
// moved by dragging its background, with a clear background. It can take
// the keyboard but is never a main window.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};
