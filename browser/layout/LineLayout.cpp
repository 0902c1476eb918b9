/*
 * Works out where boxes of differing sizes go in one row or column, without touching a widget.
 * sizeThatFits and place add up the same sides and spacing, so the frames span the length that was
 * reported.
 */
#include "browser/layout/LineLayout.h"

#include <algorithm>

std::optional<LineLayout::Axis> LineLayout::axisOf(const QString& side)
{
    if (side == QLatin1String("Left") || side == QLatin1String("Right"))
        return Axis::Column;
    if (side == QLatin1String("Top/Center") || side == QLatin1String("Bottom"))
        return Axis::Row;
    return std::nullopt;
}

bool LineLayout::isColumn(const QString& side)
{
    // An empty optional never equals Column, so an unknown side comes out as a row.
    return axisOf(side) == Axis::Column;
}

QSize LineLayout::sizeThatFits(const QList<QSize>& boxes, int spacing, bool column)
{
    // Without this the gap count would be -1 and the length negative for a positive spacing.
    if (boxes.isEmpty())
        return QSize(0, 0);
    const int gaps = int(boxes.size() - 1) * spacing;
    int along = 0;
    int across = 0;
    for (const QSize& box : boxes) {
        along += column ? box.height() : box.width();
        across = std::max(across, column ? box.width() : box.height());
    }
    return column ? QSize(across, along + gaps) : QSize(along + gaps, across);
}

QList<QRect> LineLayout::place(const QList<QSize>& boxes, int spacing, bool column,
                               const QRect& bounds)
{
    QList<QRect> frames;
    frames.reserve(boxes.size());
    // Centre lines, kept in doubled units so odd sizes centre like the
    // bounds' own midpoint.
    const int midX2 = 2 * bounds.x() + bounds.width();
    // For bounds at 0 with height 101, a box 50 high starts at (101 - 50) / 2 = 25.
    const int midY2 = 2 * bounds.y() + bounds.height();
    int position = column ? bounds.y() : bounds.x();
    for (const QSize& box : boxes) {
        if (column) {
            frames.append(QRect((midX2 - box.width()) / 2, position, box.width(), box.height()));
            position += box.height() + spacing;
        } else {
            frames.append(QRect(position, (midY2 - box.height()) / 2, box.width(), box.height()));
            position += box.width() + spacing;
        }
    }
    return frames;
}
