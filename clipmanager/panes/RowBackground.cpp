/*
 * Fills a row's background in layers and picks a text colour that suits the top one.
 */
#include "clipmanager/panes/RowBackground.h"

#include <QPainter>
#include <QStyleOptionViewItem>

QColor paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                          const QColor& colour)
{
    const QRect row = option.rect;
    const bool coloured = colour.isValid() && colour.alpha() > 0;
    if (coloured)
        painter->fillRect(row, colour);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        QColor highlight = option.palette.color(QPalette::Highlight);
        // About 78% opaque (200 of 255), so the row's own colour still tints the selection.
        highlight.setAlpha(200);
        painter->fillRect(row, highlight);
    }
    if (selected)
        return option.palette.color(QPalette::HighlightedText);
    // Lightness runs from 0 to 255: a grey of 200 gets black text, a blue of (0, 0, 160) has 80
    // and keeps the palette's.
    if (coloured && colour.lightness() > 128)
        return QColor(Qt::black);
    return option.palette.color(QPalette::Text);
}
