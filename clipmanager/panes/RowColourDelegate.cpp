/*
 * Fills each row with a colour obtained from a callback, then lets the standard delegate draw the
 * item over it.
 */
#include "clipmanager/panes/RowColourDelegate.h"

#include <QPainter>

RowColourDelegate::RowColourDelegate(ColourOf colourOf, QObject* parent)
    : QStyledItemDelegate(parent), m_colourOf(std::move(colourOf))
{}

void RowColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QColor colour = m_colourOf ? m_colourOf(index) : QColor();
    if (colour.isValid() && colour.alpha() > 0)
        painter->fillRect(option.rect, colour);
    // The option is const and belongs to the view, so the text colour is changed in a copy that
    // lasts for this row only.
    QStyleOptionViewItem dark = option;
    // Text stays readable on the light row colours.
    if (colour.isValid() && colour.alpha() > 0 && colour.lightness() > 128)
        dark.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(painter, dark, index);
}
