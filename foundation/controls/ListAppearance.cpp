/*
 * Clears the backgrounds and the frame of a view, changing a copy of its palette and setting it
 * back; a null view is ignored.
 */
#include "foundation/controls/ListAppearance.h"

#include <QAbstractItemView>
#include <QPalette>

void applyListAppearance(QAbstractItemView* view)
{
    if (!view)
        return;
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    view->setPalette(colours);
    view->setAutoFillBackground(false);
    // The viewport is a widget of its own, with its own fill setting.
    view->viewport()->setAutoFillBackground(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
