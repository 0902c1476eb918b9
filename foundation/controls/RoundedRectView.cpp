#include "foundation/controls/RoundedRectView.h"

#include <QPainter>
#include <QPainterPath>

CPYDesignableView::CPYDesignableView(QWidget* parent) : QWidget(parent) {}

void CPYDesignableView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void CPYDesignableView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void CPYDesignableView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void CPYDesignableView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QRectF CPYDesignableView::outlineRect() const
{
    const qreal inset = m_borderWidth * 0.5;
    return QRectF(inset, inset, width() - m_borderWidth, height() - m_borderWidth);
}

void CPYDesignableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(fill, m_backgroundColor);
    if (m_borderWidth <= 0)
        return;
    QPainterPath outline;
    outline.addRoundedRect(outlineRect(), m_cornerRadius, m_cornerRadius);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.drawPath(outline);
}
