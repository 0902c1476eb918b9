/*
 * Checks the menu's filter row: its looks, when a query causes a filtering pass, how it takes and
 * gives up the keyboard, and what it does in a menu that is not a clip menu. The tests that need a
 * real menu build it through the fixture, open it and reach the row by filterRow(); the others
 * make a bare row.
 */
#include "TrayMenuFixture.h"

#include <QKeyEvent>

namespace {

class FilterRow : public TrayMenuFixture {
protected:
    // The favourites menu with one row "x", open; `passes` counts the times
    // it filters.
    FilterMenuItemView* openFavoritesCounting(int& passes)
    {
        kit.openedMenuType = 2;
        buildFavoritesMenu({QStringLiteral("x")});
        // Connected after building and before opening, so passes made while building are not
        // counted, but any made while opening would be.
        QObject::connect(menu.get(), &TrayClipMenu::filtered, [&passes] { ++passes; });
        open();
        return menu->filterRow();
    }
};

TEST_F(FilterRow, HasItsPlaceholderAndFrame)
{
    FilterMenuItemView row;
    EXPECT_EQ(row.queryField()->placeholderText(), QStringLiteral("Type to find clip or emoji"));
    EXPECT_EQ(row.sizeHint().width(), 100);
    EXPECT_GE(row.sizeHint().height(), 29);
}

TEST_F(FilterRow, SettingTheSameQueryDoesNotFilterAgain)
{
    int passes = 0;
    FilterMenuItemView* row = openFavoritesCounting(passes);
    // The count goes to 1 for "x", stays there when "x" is set again, and reaches 2 when the query
    // is emptied.
    row->setQuery(QStringLiteral("x"));
    EXPECT_EQ(passes, 1);
    row->setQuery(QStringLiteral("x"));
    EXPECT_EQ(passes, 1);
    row->setQuery(QString());
    EXPECT_EQ(passes, 2);
}

TEST_F(FilterRow, TakesTheKeyboardWhenTheMenuOpens)
{
    buildMainMenu({QStringLiteral("x")});
    open();
    EXPECT_TRUE(waitFor(
        [&] { return QApplication::focusWidget() == menu->filterRow()->queryField(); }, 2000));
}

TEST_F(FilterRow, TabGivesTheKeyboardBackWithoutFiltering)
{
    int passes = 0;
    FilterMenuItemView* row = openFavoritesCounting(passes);
    // The field must hold the keyboard first, or the later check that it lost it would prove
    // nothing.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == row->queryField(); }, 2000));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(row->queryField(), &tab);
    EXPECT_TRUE(row->hasGivenUpFocus());
    EXPECT_NE(QApplication::focusWidget(), row->queryField());
    EXPECT_EQ(passes, 0);
    // Letters typed now pick nothing in the menu.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The letter matches the row "x", so a menu that chose by letter would show it by closing or
    // by a recorded call.
    QApplication::sendEvent(menu.get(), &letter);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(kit.calls.isEmpty());
}

TEST_F(FilterRow, RowOutsideAClipMenuFiltersNothing)
{
    QMenu plain;
    auto* view = new FilterMenuItemView;
    auto* item = new FilterMenuItem(view, &plain);
    plain.addAction(item);
    view->queryField()->setText(QStringLiteral("typed"));
    EXPECT_EQ(view->clipSetPopupMenu(), nullptr);
    EXPECT_EQ(view->queryField()->text(), QStringLiteral("typed"));
    // The action is disabled while its widget stays enabled, so the field can still be typed in.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(view->isEnabled());
}

} // namespace
