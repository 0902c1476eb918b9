/*
 * Classifies a mouse position against one screen edge by plain comparisons, keeping no state.
 */
#include "clipboard/engine/ScreenEdge.h"

#include "foundation/vocabulary/SettingsKeys.h"

EdgeZone edgeZone(const QString& side, QPointF position, QSizeF screen)
{
    const qreal x = position.x();
    const qreal y = position.y();
    const qreal w = screen.width();
    const qreal h = screen.height();
    if (side == CursorSide::Left)
        return x < kEdgeStripWidth ? EdgeZone::Inside : EdgeZone::Outside;
    // On a screen 1920 wide this takes x above 1910, up to and including 1920.
    if (side == CursorSide::Right)
        return (w - kEdgeStripWidth < x && x <= w) ? EdgeZone::Inside : EdgeZone::Outside;
    if (side == CursorSide::TopCenter) {
        if (!(0 <= y && y < kEdgeStripWidth))
            return EdgeZone::Outside;
        const qreal quarter = w * 0.25;
        // This is 0.375 of the width: for 1920, the quarter is 480 and low is 720, so the band
        // runs from 720 to 1200.
        const qreal low = quarter * 0.5 + quarter;
        return (low <= x && x <= w - low) ? EdgeZone::Inside : EdgeZone::Untouched;
    }
    if (side == CursorSide::Bottom)
        return y >= h - kEdgeStripWidth ? EdgeZone::Inside : EdgeZone::Outside;
    return EdgeZone::UnknownSide;
}
