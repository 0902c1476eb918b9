/*
 * Feeds DesktopPanels::strutBands a table of struts on a root of 1600 × 1000 and compares the
 * rectangles it returns, order included.
 */
#include "platform/x11/DesktopPanels.h"

#include <QDebug>

#include <gtest/gtest.h>

// The room a window's strut reserves, as bands along the root window's
// edges.
TEST(DesktopPanelsTest, StrutBandsAlongEachEdge)
{
    // A strut gives the widths at left, right, top and bottom, then a start and an end along each
    // edge in the same order. Both ends count: 200 to 799 at the top is 799 - 200 + 1 = 600 pixels
    // wide. A bar of 20 at the bottom starts at 1000 - 20 = 980.
    const QSize root(1600, 1000);
    const struct {
        const char* what;
        QList<quint32> strut;
        QList<QRect> bands;
    } cases[] = {
        {"a bar at the bottom (i3bar)",
         {0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1600},
         {QRect(0, 980, 1600, 20)}},
        {"a panel at the top, over part of the edge",
         {0, 0, 30, 0, 0, 0, 0, 0, 200, 799, 0, 0},
         {QRect(200, 0, 600, 30)}},
        {"docks at the left and the right",
         {48, 64, 0, 0, 100, 899, 0, 999, 0, 0, 0, 0},
         {QRect(0, 100, 48, 800), QRect(1536, 0, 64, 1000)}},
        {"the older strut: whole edges",
         {0, 0, 24, 40},
         {QRect(0, 0, 1600, 24), QRect(0, 960, 1600, 40)}},
        {"a span that ends before it starts: the whole edge",
         {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0},
         {QRect(0, 970, 1600, 30)}},
        {"wider than the screen: cut to it",
         {0, 0, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1599},
         {QRect(0, 0, 1600, 1000)}},
        {"nothing reserved", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"too short to be a strut", {0, 0, 30}, {}},
    };
    // The trace names the row in a failure, and the loop goes on to the remaining rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QRect> bands = DesktopPanels::strutBands(c.strut, root);
        EXPECT_EQ(bands, c.bands) << QDebug::toString(bands).toStdString();
    }
}
