/*
 * Answers a screen reader from the row's view and the TrayClipRow behind it, and sends its actions
 * down the paths the mouse and keyboard use: paste() is a plain left click, as Return is in
 * TrayClipRow::handleRowKey().
 */
#include "menus/rows/AccessibleTrayClipRow.h"

#include "foundation/utilities/TextHelpers.h"
#include "menus/records/ClipPicture.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"

AccessibleTrayClipRow::AccessibleTrayClipRow(TrayClipRowView* row) : AccessibleClipRow(row) {}

TrayClipRowView* AccessibleTrayClipRow::row() const
{
    // The unchecked cast relies on the constructor, which takes nothing but a TrayClipRowView.
    return static_cast<TrayClipRowView*>(widget());
}

QString AccessibleTrayClipRow::number() const
{
    return row()->hotkeyLabel();
}

QString AccessibleTrayClipRow::shownText() const
{
    if (!row()->isImg)
        return singleLine(row()->titleText());
    // The size is the store's, or read from the picture's header; nothing is
    // decoded.
    TrayClipRow* item = row()->item();
    if (item && item->content() && item->content()->fromThumbnail)
        return pictureText(item->content()->pictureSize);
    // With no item, no content or an unreadable picture, pictureText() is given a default QSize,
    // which is invalid rather than 0 by 0.
    const std::optional<ClipPicture> picture =
        item && item->content()
            ? ClipPicture::read(item->content()->encodedPicture, item->content()->pictureType)
            : std::nullopt;
    return pictureText(picture ? picture->size() : QSize());
}

void AccessibleTrayClipRow::paste()
{
    row()->handleClick(Qt::LeftButton, Qt::NoModifier);
}

void AccessibleTrayClipRow::openActionMenu()
{
    if (TrayClipRow* item = row()->item())
        item->showContextMenuBesideRow();
}
