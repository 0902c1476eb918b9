#include "foundation/controls/CopyToArchiveView.h"

CopyToArchiveView::CopyToArchiveView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void CopyToArchiveView::enterEvent(QEnterEvent* event)
{
    // Entering the view has no effect beyond the platform's own handling.
    QWidget::enterEvent(event);
}
