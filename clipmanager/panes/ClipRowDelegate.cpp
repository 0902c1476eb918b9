/*
 * Paints a row in layers: the background, then a thumbnail or one elided line of title, then the
 * number at the right edge. The height hint and the painting branch on the same picture flag, so
 * they must go on agreeing about it. Row colour and selected date are asked for at each paint; an
 * unset hook gives an invalid colour or a null date.
 */
#include "clipmanager/panes/ClipRowDelegate.h"

#include "clipmanager/model/ClipListModel.h"
#include "clipmanager/panes/RowBackground.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kIdWidth = 36;
constexpr int kMargin = 5;

} // namespace

ClipRowDelegate::ClipRowDelegate(Hooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), m_hooks(std::move(hooks))
{}

QSize ClipRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool image = index.data(ClipListModel::PictureRole).toBool();
    // A picture row asks for the full 60. A text row grows with the font: a font height of 20
    // gives 20 + 10 + 4 = 34, while 12 gives 26 and is raised to 30.
    const int height = image ? kMaxHeight : option.fontMetrics.height() + 2 * kMargin + 4;
    return QSize(200, qBound(kMinHeight, height, kMaxHeight));
}

void ClipRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // The pen changes below must not carry over to whatever is drawn next with this painter.
    painter->save();
    const QRect row = option.rect;
    const QColor text =
        paintRowBackground(painter, option, m_hooks.rowColour ? m_hooks.rowColour() : QColor());

    // In a row 300 wide starting at 0 this covers 10 to 253, and the number's column begins at
    // 258, so a long title is cut before it.
    const QRect face(row.left() + 10, row.top() + kMargin,
                     row.width() - 10 - kIdWidth - 2 * kMargin, row.height() - 2 * kMargin);
    if (index.data(ClipListModel::PictureRole).toBool()) {
        const QPixmap thumb = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!thumb.isNull()) {
            // Small pictures are enlarged too: 200 x 100 in a face of 244 x 50 becomes 100 x 50,
            // with 72 left free on either side.
            const QSize fitted = thumb.size().scaled(face.size(), Qt::KeepAspectRatio);
            const QRect target(QPoint(face.left() + (face.width() - fitted.width()) / 2,
                                      face.top() + (face.height() - fitted.height()) / 2),
                               fitted);
            painter->drawPixmap(target, thumb);
        } else {
            painter->setPen(Qt::gray);
            painter->drawRect(
                face.adjusted(face.width() / 2 - 20, 2, -(face.width() / 2 - 20), -2));
            painter->drawText(face, Qt::AlignCenter, QStringLiteral("\U0001F5BC"));
        }
    } else {
        painter->setPen(text);
        painter->drawText(
            face, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, face.width()));
    }

    const QDateTime date = index.data(ClipListModel::CreationDateRole).toDateTime();
    const QDateTime selectedDate = m_hooks.selectedRow ? m_hooks.selectedRow() : QDateTime();
    // Two absent dates are equal.
    const bool isSelectedRow = date == selectedDate;
    painter->setPen(isSelectedRow ? QColor(Qt::white) : QColor(Qt::gray));
    painter->drawText(QRect(row.right() - kIdWidth - kMargin, row.top(), kIdWidth, row.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      index.data(ClipListModel::IdRole).toString());
    painter->restore();
}
