#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

// Draws each row on a colour of its own (a clip set's colour, the window's
// row colour), then the row as the style draws it.
class RowColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const QModelIndex&)>;

    RowColourDelegate(ColourOf colourOf, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    ColourOf m_colourOf;
};
