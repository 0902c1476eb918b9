#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws a clip-set row: the set's colour, its name in bold (History with
// "—User Clip Sets—" under it, outside the row's colour and selection, as
// the heading of the sets that follow), the pencil on the hovered row of a
// set that can be renamed, and the number of loaded clips on the right,
// white for the selected set and grey for the others.
class ClipSetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Hooks {
        // The selected set's name; empty: none.
        std::function<QString()> selectedName;
        // The row the pointer is over; -1: none.
        std::function<int()> hoveredRow;
    };

    static constexpr const char* kUserSetsHeader = "\u2014User Clip Sets\u2014";

    explicit ClipSetRowDelegate(Hooks hooks, QObject* parent = nullptr);

    // Where the pencil of a row lies.
    static QRect pencilRect(const QRect& row);
    // Whether a set of that name shows a pencil (never History or Favorites).
    static bool canRename(const QString& name);
    // The height of the caption at the bottom of History's row.
    static int captionHeight(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Hooks m_hooks;
};
