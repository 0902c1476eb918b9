#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// A window over every screen showing a still picture of them, dimmed, in
// which the user drags a rectangle. The rectangle's part of the picture is
// the result; Escape (or the right button) cancels. The keyboard and the
// mouse are grabbed while it is open; the input focus is never taken.
class ScreenRegionOverlay : public QWidget {
    Q_OBJECT
public:
    // `screens`: the picture of the whole desktop; `origin`: where its top
    // left lies on the desktop; `ratio`: its pixels per desktop unit.
    ScreenRegionOverlay(QImage screens, const QPoint& origin, qreal ratio);

    // Shows the overlay over the desktop and grabs the keyboard and mouse
    // (again and again while another program holds them).
    void start();

    // The part of the picture under a rectangle of the overlay's own
    // coordinates (clipped to the picture).
    QImage regionImage(const QRect& area) const;

Q_SIGNALS:
    // Sent once: the chosen region's image, or nothing when cancelled.
    void finished(const std::optional<QImage>& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(const std::optional<QImage>& region);
    QRect selection() const;

    void updateSelection(const QRect& before);

    QImage m_screens;
    // The picture as drawn: as it is (inside the selection) and dimmed.
    QPixmap m_bright;
    QPixmap m_dimmed;
    qreal m_ratio = 1.0;
    std::optional<QPoint> m_anchor;
    QPoint m_current;
    bool m_finished = false;
};
