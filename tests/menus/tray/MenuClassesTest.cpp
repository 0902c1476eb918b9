/*
 * Checks three small menu parts without a full tray menu: a submenu's open flag and closing
 * signal, the choice of items that may be highlighted, and a panel's window flags. Each test
 * builds its own objects and shares no state with the others.
 */
#include "MenuTestKit.h"
#include "Tools.h"

#include "app/tray/MenuTags.h"
#include "menus/tray/FloatingPanel.h"
#include "menus/tray/HighlightableItems.h"
#include "menus/tray/SubMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(ContextSubmenu, ReportsItselfOpenBetweenOpeningAndClosing)
{
    SubMenu submenu;
    submenu.addAction(QStringLiteral("item"));
    EXPECT_FALSE(submenu.submenuStatus);
    submenu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return submenu.isVisible(); }, 2000));
    EXPECT_TRUE(submenu.submenuStatus);
    int closings = 0;
    QObject::connect(&submenu, &SubMenu::menuClosed, [&] { ++closings; });
    // Choosing an item closes it too.
    submenu.actions().first()->trigger();
    // Whether the trigger or this call closes the menu, the signal must come exactly once.
    submenu.hide();
    EXPECT_FALSE(submenu.submenuStatus);
    EXPECT_EQ(closings, 1);
}

TEST(HighlightableItems, SkipSeparatorsDisabledItemsAndHeads)
{
    QMenu menu;
    menu.addAction(QStringLiteral("row"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("off"))->setEnabled(false);
    // Enabled and no separator, this item can be left out only for its tag.
    setMenuTag(menu.addAction(QStringLiteral("head")), -5);
    const QList<QAction*> items = highlightableItems(&menu);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->text(), QStringLiteral("row"));
}

TEST(FloatingPanel, IsFramelessAndNeverActivated)
{
    FloatingPanel window;
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
}

} // namespace
