/*
 * A splitter handle that paints itself as one flat rectangle.
 */
#include "foundation/controls/SplitViewHandle.h"

#include "foundation/controls/SplitView.h"

#include <QPainter>

SplitViewHandle::SplitViewHandle(Qt::Orientation orientation, SplitView* parent)
    : QSplitterHandle(orientation, parent)
{}

void SplitViewHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The colour is fetched at each paint, so the handle keeps no copy that could go stale.
    if (auto* view = qobject_cast<SplitView*>(splitter()))
        painter.fillRect(rect(), view->separatorColor());
}
