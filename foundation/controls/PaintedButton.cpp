/*
 * Paints the button entirely by itself, from its stored colours and radius and the button's
 * pressed state.
 */
#include "foundation/controls/PaintedButton.h"

#include <QPainter>
#include <QPainterPath>

PaintedButton::PaintedButton(QWidget* parent) : QPushButton(parent) {}

PaintedButton::PaintedButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {}

QColor PaintedButton::currentBackgroundColor() const
{
    return isDown() ? m_highlightedColor : m_bgColor;
}

// QPushButton's own painting is not called, so the style's frame and the button's icon are not
// drawn. The background is filled first, since the title goes over it.
void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornorRadius, m_cornorRadius);
    painter.fillPath(path, currentBackgroundColor());
    painter.setPen(m_forColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
