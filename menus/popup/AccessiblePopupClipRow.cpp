#include "menus/popup/AccessiblePopupClipRow.h"

#include "foundation/utilities/TextHelpers.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"

AccessiblePasteClipRow::AccessiblePasteClipRow(ClipMenuItemView* row) : AccessibleClipRow(row) {}

ClipMenuItemView* AccessiblePasteClipRow::row() const
{
    return static_cast<ClipMenuItemView*>(widget());
}

QString AccessiblePasteClipRow::number() const
{
    return row()->hotkeyText();
}

QString AccessiblePasteClipRow::shownText() const
{
    if (row()->menuType == ClipMenuItemView::ImageRow) {
        ClipMenuItem* item = row()->item();
        return pictureText(item ? item->pictureSize() : QSize());
    }
    return singleLine(row()->titleText());
}

void AccessiblePasteClipRow::paste()
{
    row()->mouseDown(Qt::NoModifier);
}

void AccessiblePasteClipRow::openActionMenu()
{
    row()->openActionMenuFromKeyboard();
}
