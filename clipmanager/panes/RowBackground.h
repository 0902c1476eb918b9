#pragma once

#include <QColor>

class QPainter;
class QStyleOptionViewItem;

// Paints the background of a clip-manager list row: the row's colour (when
// it has one), then, for a selected row, the palette's highlight at alpha
// 200 over it. Returns the colour the row's text is drawn in: the
// highlighted text colour when selected, black on a light row colour, the
// palette's text colour otherwise.
QColor paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                          const QColor& colour);
