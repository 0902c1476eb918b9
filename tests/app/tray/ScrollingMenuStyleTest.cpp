// The application's menu style: long menus scroll, and Alt (held for an
// Alt+click on a clip row) leaves an open menu open.

#include "app/tray/ScrollingMenuStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

TEST(ScrollingMenuStyle, MenusScrollAndStayOpenWhenAltIsPressed)
{
    ScrollingMenuStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_Scrollable), 1);
    EXPECT_EQ(style.styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 0);

    QMenu menu;
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("a clip"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&menu, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&menu, &release);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

} // namespace
