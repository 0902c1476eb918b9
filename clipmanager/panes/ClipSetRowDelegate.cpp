/*
 * Paints one row of the clip-set list and works out its height. The view asks sizeHint for the
 * room first, and paint then divides that same room into the row proper and, for History, the
 * caption below it, so both must take the caption's height from captionHeight. The set's identity
 * is read from ToolTipRole, while the text shown comes from the display role. Selection and hover
 * are not in the model: paint asks for them through the hooks at each repaint.
 */
#include "clipmanager/panes/ClipSetRowDelegate.h"

#include "clipmanager/model/ClipSetListModel.h"
#include "clipmanager/panes/RowBackground.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 6;
constexpr int kPencilSide = 16;
constexpr int kCountWidth = 40;

} // namespace

ClipSetRowDelegate::ClipSetRowDelegate(Hooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), m_hooks(std::move(hooks))
{}

QRect ClipSetRowDelegate::pencilRect(const QRect& row)
{
    // Measured from the right edge, so the pencil ends where the count column begins: with
    // row.right() at 199 its left is 199 - 6 - 40 - 16 = 137, and the count starts at 153.
    return QRect(row.right() - kMargin - kCountWidth - kPencilSide,
                 row.center().y() - kPencilSide / 2, kPencilSide, kPencilSide);
}

bool ClipSetRowDelegate::canRename(const QString& name)
{
    return name != ClipSetName::History && name != ClipSetName::Favorites;
}

int ClipSetRowDelegate::captionHeight(const QFontMetrics& metrics)
{
    return metrics.height() + kMargin;
}

QSize ClipSetRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const int line = option.fontMetrics.height();
    const bool history = index.data(Qt::ToolTipRole).toString() == ClipSetName::History;
    // With a font 16 high a plain row is 16 + 12 = 28, and History's is 28 + 22 = 50.
    return QSize(160, line + 2 * kMargin + (history ? captionHeight(option.fontMetrics) : 0));
}

void ClipSetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    painter->save();
    const QString name = index.data(Qt::ToolTipRole).toString();
    // History's row ends with the caption over the user's sets: it stands
    // outside the row's colour and selection, as a heading of the list.
    QStyleOptionViewItem setPart = option;
    if (name == ClipSetName::History) {
        const int caption = captionHeight(option.fontMetrics);
        // Taking the caption off again leaves History's part as high as a plain row (50 - 22 =
        // 28). The floor of 1 keeps the rectangle from becoming empty in a row shorter than the
        // caption.
        setPart.rect.setHeight(std::max(1, option.rect.height() - caption));
        const QRect under(option.rect.left(), setPart.rect.bottom() + 1, option.rect.width(),
                          option.rect.bottom() - setPart.rect.bottom());
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(under, Qt::AlignHCenter | Qt::AlignVCenter,
                          QString::fromUtf8(kUserSetsHeader));
    }
    const QRect row = setPart.rect;
    const QColor text = paintRowBackground(
        painter, setPart, index.data(ClipSetListModel::ColourRole).value<QColor>());

    // An unset std::function throws when called, so each hook is tested before use; without it the
    // row counts as not hovered or not selected.
    const bool hovered = m_hooks.hoveredRow && m_hooks.hoveredRow() == index.row();
    const bool editable = index.data(ClipSetListModel::EditableRole).toBool();

    // The count on the right.
    const QRect countRect(row.right() - kMargin - kCountWidth, row.top(), kCountWidth,
                          row.height());
    const bool isSelectedName = m_hooks.selectedName && m_hooks.selectedName() == name;
    painter->setPen(isSelectedName ? QColor(Qt::white) : QColor(Qt::gray));
    // While a row is editable, its count, pencil and name are all left out and just the background
    // is painted.
    if (!editable)
        painter->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(index.data(ClipSetListModel::CountRole).toInt()));

    if (!editable && hovered && canRename(name)) {
        painter->setPen(text);
        painter->drawText(pencilRect(row), Qt::AlignCenter, QStringLiteral("\u270E"));
    }

    // The name in bold, elided at its end.
    QFont bold = option.font;
    bold.setBold(true);
    // The width stops one margin short of the pencil, hovered or not, so the name does not shift
    // when the pencil appears: with the pencil at 137 and the row at 0 it is 137 - 12 = 125.
    const QRect nameRect(row.left() + kMargin, row.top() + kMargin / 2,
                         qMax(20, pencilRect(row).left() - row.left() - 2 * kMargin),
                         row.height() - kMargin);
    painter->setPen(text);
    if (!editable) {
        painter->setFont(bold);
        // Measured in the bold font it is drawn with, as the row's normal font could give too
        // small a width.
        const QString shown = QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight,
                                                            nameRect.width());
        if (name == ClipSetName::History) {
            painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter, shown);
        } else {
            painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }
    painter->restore();
}
