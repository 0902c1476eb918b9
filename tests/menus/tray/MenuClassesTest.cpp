#include "MenuTestKit.h"
#include "Tools.h"

#include "app/tray/MenuTags.h"
#include "menus/tray/FloatingPanel.h"
#include "menus/tray/Menu.h"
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
    submenu.hide();
    EXPECT_FALSE(submenu.submenuStatus);
    EXPECT_EQ(closings, 1);
}

TEST(ControllerMenu, PutsItsItemsBackOnOpeningAndForgetsThemOnClosing)
{
    MenuTestKit kit;
    kit.openedMenuType = 2;
    Menu menu(QString(), &kit.services->hooks);
    EXPECT_EQ(menu.minimumWidth(), 290);
    for (const QString& title : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        menu.addAction(title);
    EXPECT_EQ(menu.allItems.size(), 3);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 2000));
    EXPECT_TRUE(menu.menuStatus);
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.activeAction(), menu.actions().first());
    menu.hide();
    EXPECT_FALSE(menu.menuStatus);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(menu.allItems.isEmpty());
    EXPECT_TRUE(kit.calls.contains(QStringLiteral("registerArchive")));
    EXPECT_EQ(kit.openedMenuType, 0);
    // Opening it again without new items shows nothing.
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(menu.actions().isEmpty());
    menu.hide();
}

TEST(ControllerMenu, FewerThanThreeItemsKeepTheHighlight)
{
    Menu menu;
    menu.addAction(QStringLiteral("a"));
    menu.addAction(QStringLiteral("b"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 2000));
    EXPECT_EQ(menu.activeAction(), nullptr);
    menu.hide();
}

TEST(HighlightableItems, SkipSeparatorsDisabledItemsAndHeads)
{
    QMenu menu;
    menu.addAction(QStringLiteral("row"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("off"))->setEnabled(false);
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
