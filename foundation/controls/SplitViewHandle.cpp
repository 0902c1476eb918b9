#include "foundation/controls/SplitViewHandle.h"

#include "foundation/controls/SplitView.h"

#include <QPainter>

CPYSplitViewHandle::CPYSplitViewHandle(Qt::Orientation orientation, CPYSplitView* parent)
    : QSplitterHandle(orientation, parent)
{}

void CPYSplitViewHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (auto* view = qobject_cast<CPYSplitView*>(splitter()))
        painter.fillRect(rect(), view->separatorColor());
}
