/*
 * Only passes the parent on; KeyboardItemView does the focus work.
 */
#include "foundation/controls/KeyboardTreeView.h"

KeyboardTreeView::KeyboardTreeView(QWidget* parent) : KeyboardItemView<QTreeView>(parent) {}
