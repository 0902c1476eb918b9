#include "platform/capture/ScreenRegionOverlay.h"

#include "platform/keyboard/WindowInputGrab.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <QtMath>

namespace {

constexpr int kVeilAlpha = 110;

} // namespace

ScreenRegionOverlay::ScreenRegionOverlay(QImage screens, const QPoint& origin, qreal ratio)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool),
      m_screens(std::move(screens)), m_ratio(ratio > 0 ? ratio : 1.0)
{
    setObjectName(QStringLiteral("ScreenRegionOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    m_bright = QPixmap::fromImage(m_screens);
    m_dimmed = m_bright.copy();
    {
        QPainter veil(&m_dimmed);
        veil.fillRect(m_dimmed.rect(), QColor(0, 0, 0, kVeilAlpha));
    }
    const QSize logical(qCeil(m_screens.width() / m_ratio), qCeil(m_screens.height() / m_ratio));
    setGeometry(QRect(origin, logical));
}

void ScreenRegionOverlay::start()
{
    show();
    raise();
    // The keys come through the grab; the input focus stays where it was.
    // Taken by a window the window manager doesn't know of, the focus would
    // fall to the root window as the overlay closes, and not every window
    // manager gives it back to the window it still shows as active.
    grabKeyboard();
    grabMouse(Qt::CrossCursor);
    holdInputWhileShown(this, "Screen selection");
}

QRect ScreenRegionOverlay::selection() const
{
    if (!m_anchor)
        return {};
    return QRect(*m_anchor, m_current).normalized();
}

QImage ScreenRegionOverlay::regionImage(const QRect& area) const
{
    const QRect pixels(qFloor(area.x() * m_ratio), qFloor(area.y() * m_ratio),
                       qCeil(area.width() * m_ratio), qCeil(area.height() * m_ratio));
    const QRect clipped = pixels.intersected(m_screens.rect());
    if (clipped.isEmpty())
        return {};
    return m_screens.copy(clipped);
}

void ScreenRegionOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const QRectF source(QPointF(area.topLeft()) * m_ratio, QSizeF(area.size()) * m_ratio);
    painter.drawPixmap(QRectF(area), m_dimmed, source);
    const QRect chosen = selection().intersected(area);
    if (chosen.isEmpty())
        return;
    painter.drawPixmap(
        QRectF(chosen), m_bright,
        QRectF(QPointF(chosen.topLeft()) * m_ratio, QSizeF(chosen.size()) * m_ratio));
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
    painter.drawRect(selection().adjusted(0, 0, -1, -1));
}

void ScreenRegionOverlay::updateSelection(const QRect& before)
{
    // Only what the rectangle covered and covers now is drawn again.
    update(before.united(selection()).adjusted(-2, -2, 2, 2));
}

void ScreenRegionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        finish(std::nullopt);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QRect before = selection();
    m_anchor = event->position().toPoint();
    m_current = *m_anchor;
    updateSelection(before);
}

void ScreenRegionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_anchor)
        return;
    const QRect before = selection();
    m_current = event->position().toPoint();
    updateSelection(before);
}

void ScreenRegionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_anchor)
        return;
    m_current = event->position().toPoint();
    // The pixels under the press and the release both belong to the region.
    finish(regionImage(selection()));
}

void ScreenRegionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenRegionOverlay::finish(const std::optional<QImage>& region)
{
    if (m_finished)
        return;
    m_finished = true;
    releaseMouse();
    releaseKeyboard();
    hide();
    Q_EMIT finished(region);
    close();
}
