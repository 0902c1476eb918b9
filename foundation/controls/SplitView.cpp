/*
 * A splitter that holds one separator colour and creates handles that read it back when they
 * paint. The colour starts as the palette's Mid, read once at construction.
 */
#include "foundation/controls/SplitView.h"

#include "foundation/controls/SplitViewHandle.h"

#include <QPalette>

SplitView::SplitView(QWidget* parent) : SplitView(Qt::Horizontal, parent) {}

SplitView::SplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), m_separatorColor(palette().color(QPalette::Mid))
{}

void SplitView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    update();
    // The handles paint the colour, so each is told to redraw.
    for (int i = 0; i < count(); ++i) {
        if (QSplitterHandle* divider = handle(i))
            divider->update();
    }
}

QSplitterHandle* SplitView::createHandle()
{
    return new SplitViewHandle(orientation(), this);
}
