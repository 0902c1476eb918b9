#include "foundation/controls/SplitView.h"

#include "foundation/controls/SplitViewHandle.h"

#include <QPalette>

CPYSplitView::CPYSplitView(QWidget* parent) : CPYSplitView(Qt::Horizontal, parent) {}

CPYSplitView::CPYSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), m_separatorColor(palette().color(QPalette::Mid))
{}

void CPYSplitView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    update();
    for (int i = 0; i < count(); ++i) {
        if (QSplitterHandle* divider = handle(i))
            divider->update();
    }
}

QSplitterHandle* CPYSplitView::createHandle()
{
    return new CPYSplitViewHandle(orientation(), this);
}
