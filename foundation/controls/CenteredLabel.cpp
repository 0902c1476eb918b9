/*
 * Draws the label's text itself instead of leaving it to QLabel, in a rectangle computed from the
 * margin and the height of one line in the current font.
 */
#include "foundation/controls/CenteredLabel.h"

#include <QFontMetricsF>
#include <QPainter>

CenteredLabel::CenteredLabel(QWidget* parent) : QLabel(parent) {}

CenteredLabel::CenteredLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QRectF CenteredLabel::titleRectForBounds(const QRectF& bounds) const
{
    const QRectF standard =
        bounds.marginsRemoved(QMarginsF(margin(), margin(), margin(), margin()));
    const qreal textHeight = QFontMetricsF(font()).size(Qt::TextSingleLine, text()).height();
    QRectF title = standard;
    // Text 16 high in bounds 40 high from y 0 gets its top at 12; text 50 high gets -5. moveTop()
    // keeps the rectangle's height.
    title.moveTop(bounds.y() + (bounds.height() - textHeight) * 0.5);
    return title;
}

void CenteredLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(titleRectForBounds(QRectF(rect())), Qt::AlignLeft | Qt::AlignTop, text());
}
