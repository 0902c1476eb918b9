/*
 * Paints a filled rounded rectangle and strokes a border over it; the setters store a value and
 * schedule a repaint, and paintEvent() reads the stored values.
 */
#include "foundation/controls/RoundedRectView.h"

#include <QPainter>
#include <QPainterPath>

RoundedRectView::RoundedRectView(QWidget* parent) : QWidget(parent) {}

void RoundedRectView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void RoundedRectView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void RoundedRectView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void RoundedRectView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QRectF RoundedRectView::outlineRect() const
{
    // A stroke spreads half its width to each side of its path. With a border of 4 in a 100 by 50
    // view, the path starts at 2 and measures 96 by 46, so the stroke covers 0 to 4.
    const qreal inset = m_borderWidth * 0.5;
    return QRectF(inset, inset, width() - m_borderWidth, height() - m_borderWidth);
}

void RoundedRectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(fill, m_backgroundColor);
    // Needed because a QPen of width 0 still draws a one-pixel line.
    if (m_borderWidth <= 0)
        return;
    QPainterPath outline;
    outline.addRoundedRect(outlineRect(), m_cornerRadius, m_cornerRadius);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.drawPath(outline);
}
