/*
 * Fills the whole widget with the palette's window colour. The colour is looked up at each paint
 * and never stored, so a palette or style change needs only a repaint.
 */
#include "foundation/controls/AdaptiveBackgroundView.h"

#include <QEvent>
#include <QPainter>

AdaptiveBackgroundView::AdaptiveBackgroundView(QWidget* parent) : QWidget(parent) {}

QColor AdaptiveBackgroundView::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

void AdaptiveBackgroundView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void AdaptiveBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}
