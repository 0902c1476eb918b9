#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class Settings;

// The clip browser's sizes and placements, read from the settings at each
// use.
namespace BrowserGeometry {

inline constexpr int kDefaultBoxSize = 100;

// The settings that size the strip, as read now.
struct Sizes {
    int boxWidth = kDefaultBoxSize;
    int boxHeight = kDefaultBoxSize;
    int gap = 10;
    int zoom = 20;
    bool trigger = true;
    bool title = false;
    bool icon = false;

    static Sizes read(const Settings& settings);
};

// The zoom extra: 160, 80, 40 or 20 by the first zoom key that is on
// ("EightXSize", "FourXSize", "TwoXSize", "OneXSize"); 0 when none is.
int zoomExtra(const Settings& settings);

// The rows a box of that set adds below and above its card: trigger and
// title (30 each) outside "History", the application icon (15) always.
// No set (none shown yet) counts as a set outside "History".
int rowExtras(const Sizes& sizes, const std::optional<QString>& clipSetName);

// The height of a strip along the top or bottom edge.
int stripHeight(const Sizes& sizes, const std::optional<QString>& clipSetName);
// The width of a strip along the left or right edge.
int stripWidth(const Sizes& sizes);

// The window's frame along the side, inside the area of the screen that
// the desktop's panels leave free (`available`, y grows downwards; the
// whole screen when empty): "Top/Center" and "Bottom" strips span the
// area's width at its top or bottom edge, "Left" and "Right" strips its
// height at its left or right edge, so no strip covers a dock or panel at
// any edge. None for any other side. A strip never gets larger than the
// area.
std::optional<QRect> frameForSide(const QString& side, const QRect& screen, const QRect& available,
                                  int stripHeight, int stripWidth);

// The available area of a screen less the panels standing in it (a tray
// bar that reserves no room of its own): a panel at least as wide as it is
// tall belongs to the top or the bottom edge, whichever is nearer, another
// to the left or the right one, and the area ends where it begins.
QRect areaClearOfPanels(const QRect& available, const QList<QRect>& panels);

// How many boxes fit along the strip in the available area: its width over
// box width plus gap for a row, its height over box length plus gap for a
// column. One when box plus gap is 0 or less.
int boxCount(const QString& side, const Sizes& sizes, const std::optional<QString>& clipSetName,
             const QRect& available);

} // namespace BrowserGeometry
