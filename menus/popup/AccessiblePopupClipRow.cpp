/*
 * Gives assistive tools the number, text and actions of a pop-up clip row, reading them from the
 * row's view at each call and storing nothing.
 */
#include "menus/popup/AccessiblePopupClipRow.h"

#include "foundation/utilities/TextHelpers.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"

AccessiblePopupClipRow::AccessiblePopupClipRow(PopupClipRowView* row) : AccessibleClipRow(row) {}

PopupClipRowView* AccessiblePopupClipRow::row() const
{
    // The cast holds because the constructor takes nothing but a PopupClipRowView.
    return static_cast<PopupClipRowView*>(widget());
}

QString AccessiblePopupClipRow::number() const
{
    return row()->hotkeyText();
}

QString AccessiblePopupClipRow::shownText() const
{
    if (row()->menuType == PopupClipRowView::ImageRow) {
        PopupClipRow* item = row()->item();
        // A row may have no item; an empty size is passed then.
        return pictureText(item ? item->pictureSize() : QSize());
    }
    return singleLine(row()->titleText());
}

void AccessiblePopupClipRow::paste()
{
    row()->mousePressed(Qt::NoModifier);
}

void AccessiblePopupClipRow::openActionMenu()
{
    row()->openActionMenuFromKeyboard();
}
