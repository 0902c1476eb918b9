#include "menus/rows/AccessibleTrayClipRow.h"

#include "foundation/utilities/TextHelpers.h"
#include "menus/records/ClipPicture.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"

AccessibleStatusClipRow::AccessibleStatusClipRow(ClipsMenuItemView* row) : AccessibleClipRow(row) {}

ClipsMenuItemView* AccessibleStatusClipRow::row() const
{
    return static_cast<ClipsMenuItemView*>(widget());
}

QString AccessibleStatusClipRow::number() const
{
    return row()->hotkeyLabel();
}

QString AccessibleStatusClipRow::shownText() const
{
    if (!row()->isImg)
        return singleLine(row()->titleText());
    // The size is read from the picture's header; nothing is decoded.
    ClipsMenuItem* item = row()->item();
    const std::optional<ClipPicture> picture =
        item && item->content() ? ClipPicture::read(item->content()->encodedPicture, QString())
                                : std::nullopt;
    return pictureText(picture ? picture->size() : QSize());
}

void AccessibleStatusClipRow::paste()
{
    row()->handleClick(Qt::LeftButton, Qt::NoModifier);
}

void AccessibleStatusClipRow::openActionMenu()
{
    if (ClipsMenuItem* item = row()->item())
        item->showContextMenuBesideRow();
}
