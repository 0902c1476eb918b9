#pragma once

#include <QColor>
#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>

// Draws a clip row on the window's row colour: the clip's title (a picture
// clip's thumbnail, or a stand-in while it has none) and, on the right, its
// place in the list, white on the selected clip's row and grey elsewhere.
class ClipRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QColor()> rowColour;
        // The selected clip's creation date (the selected row).
        std::function<QDateTime()> selectedRow;
    };

    static constexpr int kMinHeight = 30;
    static constexpr int kMaxHeight = 60;

    explicit ClipRowDelegate(Hooks hooks, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Hooks m_hooks;
};
