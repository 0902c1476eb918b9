#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The browser's strip as a pure function: boxes one after another in a row
// (top and bottom edges) or a column ("Left" and "Right", exactly), the
// given spacing between two of them. Each box keeps its own size; across the
// strip every box is centred on the bounds' middle line; along it placement
// starts at the bounds' left or top edge and goes on past the far edge
// (the scroll area reaches the rest).
struct LineLayout {
    enum class Axis { Row, Column };
    // The strip's axis along a screen side: a column along "Left" and
    // "Right", a row along "Top/Center" and "Bottom" (names compared
    // exactly); nothing for any other text, whose meaning each caller
    // decides.
    static std::optional<Axis> axisOf(const QString& side);
    // The strip is a column for "Left" and "Right", a row for anything else.
    static bool isColumn(const QString& side);

    // The strip's size: the sum along it plus the gaps, the largest across
    // it. No boxes: an empty size.
    static QSize sizeThatFits(const QList<QSize>& boxes, int spacing, bool column);

    // Where each box goes inside the bounds.
    static QList<QRect> place(const QList<QSize>& boxes, int spacing, bool column,
                              const QRect& bounds);
};
