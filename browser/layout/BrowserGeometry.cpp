/*
 * Turns the stored browser settings into pixel sizes, and those into a window frame and a number
 * of boxes. Sizes::read takes one snapshot, and the strip and box calculations work on it without
 * going back to the settings. stripHeight and stripWidth give the thickness that frameForSide then
 * limits to the area. stripHeight and boxCount both go through rowExtras, so the rows around a
 * card weigh the same in both.
 */
#include "browser/layout/BrowserGeometry.h"

#include "browser/layout/LineLayout.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <algorithm>

namespace BrowserGeometry {

namespace {

// Keeps a stored value within a million either way, so the later int sums of sides, zoom and rows
// cannot overflow.
int clampInt(qint64 value)
{
    return int(std::clamp<qint64>(value, -1000000, 1000000));
}

} // namespace

Sizes Sizes::read(const Settings& settings)
{
    Sizes sizes;
    // Box sides below 1 count as the first-run size (the browser stores that
    // when it shows its first set).
    const auto side = [](qint64 value) { return value < 1 ? kDefaultBoxSize : clampInt(value); };
    sizes.boxWidth = side(settings.integerForKey(DefaultsKey::CBBoxWidth));
    sizes.boxHeight = side(settings.integerForKey(DefaultsKey::CBBoxHeight));
    // Unlike the box sides, the gap may be zero or negative; boxCount handles a step that is no
    // longer positive.
    sizes.gap = clampInt(settings.integerForKey(DefaultsKey::CBBoxGap));
    sizes.zoom = zoomExtra(settings);
    sizes.trigger = settings.boolForKey(DefaultsKey::CBAppTrigger);
    sizes.title = settings.boolForKey(DefaultsKey::CBAppTitle);
    sizes.icon = settings.boolForKey(DefaultsKey::CBAppIcon);
    return sizes;
}

int zoomExtra(const Settings& settings)
{
    if (settings.boolForKey(DefaultsKey::EightXSize))
        return 160;
    if (settings.boolForKey(DefaultsKey::FourXSize))
        return 80;
    if (settings.boolForKey(DefaultsKey::TwoXSize))
        return 40;
    if (settings.boolForKey(DefaultsKey::OneXSize))
        return 20;
    return 0;
}

int rowExtras(const Sizes& sizes, const std::optional<QString>& clipSetName)
{
    const bool history = clipSetName && *clipSetName == ClipSetName::History;
    int rows = sizes.icon ? 15 : 0;
    if (!history) {
        rows += sizes.trigger ? 30 : 0;
        rows += sizes.title ? 30 : 0;
    }
    return rows;
}

int stripHeight(const Sizes& sizes, const std::optional<QString>& clipSetName)
{
    // With the default sizes outside History this is 100 + 5 + 20 + 30 + 5 + 30 = 190, and 160 in
    // History, where the trigger row drops out.
    return sizes.boxHeight + 5 + sizes.zoom + rowExtras(sizes, clipSetName) + 5 + 30;
}

int stripWidth(const Sizes& sizes)
{
    return sizes.boxWidth + sizes.zoom + 50;
}

std::optional<QRect> frameForSide(const QString& side, const QRect& screen, const QRect& available,
                                  int stripHeight, int stripWidth)
{
    if (screen.isEmpty())
        return std::nullopt;
    const QRect area = available.isEmpty() ? screen : available;
    // The area is not empty here, so the upper limit is at least 1, as std::clamp requires.
    const int height = std::clamp(stripHeight, 1, area.height());
    const int width = std::clamp(stripWidth, 1, area.width());
    if (side == QLatin1String("Bottom"))
        return QRect(area.x(), area.y() + area.height() - height, area.width(), height);
    if (side == QLatin1String("Top/Center"))
        return QRect(area.x(), area.y(), area.width(), height);
    if (side == QLatin1String("Left"))
        return QRect(area.x(), area.y(), width, area.height());
    if (side == QLatin1String("Right"))
        return QRect(area.x() + area.width() - width, area.y(), width, area.height());
    return std::nullopt;
}

QRect areaClearOfPanels(const QRect& available, const QList<QRect>& panels)
{
    QRect area = available;
    for (const QRect& panel : panels) {
        // Each panel is tested against what the earlier ones left, so one that lies wholly in a
        // part already cut away changes nothing.
        if (area.isEmpty() || !panel.intersects(area))
            continue;
        if (panel.width() >= panel.height()) {
            // QRect's bottom is inclusive. In a 1080 high area at 0, a panel from 1050 to 1079 is
            // 1050 from the top and 0 from the bottom, so the area ends at 1049. A tie goes to the
            // top.
            if (panel.top() - area.top() <= area.bottom() - panel.bottom())
                area.setTop(panel.bottom() + 1);
            else
                area.setBottom(panel.top() - 1);
        } else if (panel.left() - area.left() <= area.right() - panel.right()) {
            area.setLeft(panel.right() + 1);
        } else {
            area.setRight(panel.left() - 1);
        }
    }
    // A panel as large as the screen leaves the area as it was.
    return area.isEmpty() ? available : area;
}

int boxCount(const QString& side, const Sizes& sizes, const std::optional<QString>& clipSetName,
             const QRect& available)
{
    qint64 length = 0;
    qint64 step = 0;
    // Unlike the strip's own layout, an unknown side counts as a column here.
    if (LineLayout::axisOf(side) == LineLayout::Axis::Row) {
        length = available.width();
        step = qint64(sizes.boxWidth) + sizes.gap;
    } else {
        length = available.height();
        step = qint64(sizes.boxHeight) + 5 + sizes.zoom + rowExtras(sizes, clipSetName) + sizes.gap;
    }
    if (step <= 0)
        return 1;
    // Each box counts with a gap, the last one too: 320 wide with a step of 110 gives 2, although
    // three boxes of 100 with two gaps of 10 would just fit.
    return int(std::clamp<qint64>(length / step, 0, 1000000));
}

} // namespace BrowserGeometry
