#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

// Where the mouse is against the screen edge that opens the clip browser.
enum class EdgeZone {
    Inside,    // in the trigger strip of that edge
    Outside,   // away from it: the trigger arms again
    Untouched, // along the top edge but outside its middle band: nothing changes
    UnknownSide,
};

// How far from the edge the strip reaches, in pixels.
inline constexpr qreal kEdgeStripWidth = 10;

// Tests a mouse position, relative to the top-left corner of its screen in
// Qt's y-down coordinates, against the strip of the given side ("Left",
// "Right", "Top/Center", "Bottom") of a screen of that size. The top strip
// acts only in its middle band, from 37.5 % to 62.5 % of the width.
EdgeZone edgeZone(const QString& side, QPointF position, QSizeF screen);
