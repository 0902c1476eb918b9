// The status menu as a screen reader follows it from the keyboard: exactly
// one thing focused at each step, the one the arrows reached, and how many
// clips a typed filter matches said once the typing pauses.

#include "TrayMenuFixture.h"

#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/accessibility/AccessibleMenus.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/common/AccessibleClipMenus.h"

#include <QAccessible>
#include <QTest>

namespace {

class MenuKeyboardFocus : public TrayMenuFixture {
protected:
    static void SetUpTestSuite()
    {
        installAccessibleMenus();
        installAccessibleControls();
        installAccessibleClipMenus();
    }

    // What the accessible tree under the menu says is focused, "role name"
    // each.
    QStringList focused() const
    {
        QStringList found;
        collectFocused(QAccessible::queryAccessibleInterface(menu.get()), found, 0);
        return found;
    }

    static void collectFocused(QAccessibleInterface* node, QStringList& found, int depth)
    {
        if (!node || depth > 6)
            return;
        if (node->state().focused)
            found << QStringLiteral("%1 %2").arg(roleName(node->role()),
                                                 node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            collectFocused(node->child(i), found, depth + 1);
    }

    // The bus's word for the roles met here.
    static QString roleName(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::MenuItem:
            return QStringLiteral("menu item");
        case QAccessible::PopupMenu:
            return QStringLiteral("popup menu");
        case QAccessible::EditableText:
            return QStringLiteral("text");
        default:
            return QString::number(int(role));
        }
    }

    // Opens the favourites menu of these clips and waits for the keyboard
    // to reach its filter field; the field, or null when it does not.
    QLineEdit* openFavoritesAtTheFilter(const QStringList& texts)
    {
        kit.openedMenuType = 2;
        buildFavoritesMenu(texts);
        open();
        QLineEdit* field = menu->filterRow()->queryField();
        return waitFor([&] { return QApplication::focusWidget() == field; }, 2000) ? field
                                                                                   : nullptr;
    }

    // A key pressed where the keyboard is, as the user presses it.
    static void press(int key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, Qt::Key(key));
    }
};

} // namespace

// Down from the filter row over the fixed items and two rows: each step
// focuses the item reached and nothing else; the filter row never takes
// the focus back.
TEST_F(MenuKeyboardFocus, DownFocusesEachItemItReachesAndNothingElse)
{
    buildMainMenu({QStringLiteral("violet quarry"), QStringLiteral("copper meadow")});
    open();
    QLineEdit* field = menu->filterRow()->queryField();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }, 2000));
    EXPECT_EQ(focused(), QStringList{QStringLiteral("text Type to find clip or emoji")});

    const QStringList reached{
        QStringLiteral("menu item Tessarine"),        QStringLiteral("menu item Clip Manager"),
        QStringLiteral("menu item Clip Sets"),        QStringLiteral("menu item Clip 0 Actions"),
        QStringLiteral("menu item 0. violet quarry"), QStringLiteral("menu item 1. copper meadow")};
    for (const QString& item : reached) {
        press(Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(focused(), QStringList{item});
        EXPECT_FALSE(field->hasFocus()) << item.toStdString();
    }

    // Letters still go to the filter row, which then has the focus alone.
    press(Qt::Key_V);
    EXPECT_EQ(field->text(), QStringLiteral("v"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(focused(), QStringList{QStringLiteral("text Type to find clip or emoji")});
}

// From the filter row with a query, Down goes to the first match, which
// takes the focus from the field.
TEST_F(MenuKeyboardFocus, DownFromAQueryFocusesTheFirstMatchAlone)
{
    QLineEdit* field = openFavoritesAtTheFilter(
        {QStringLiteral("violet quarry"), QStringLiteral("copper meadow")});
    ASSERT_TRUE(field);
    press(Qt::Key_C);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringList{QStringLiteral("menu item 1. copper meadow")});
    EXPECT_FALSE(field->hasFocus());
}

// A query's first match shows highlighted, while the field keeps the
// keyboard and is the one thing focused; Return there pastes that match.
TEST_F(MenuKeyboardFocus, AQuerysFirstMatchShowsWhileTheFieldKeepsTheFocus)
{
    QLineEdit* field =
        openFavoritesAtTheFilter({QStringLiteral("violet quarry"), QStringLiteral("copper meadow"),
                                  QStringLiteral("harbour lantern")});
    ASSERT_TRUE(field);
    press(Qt::Key_H);
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(focused(), QStringList{QStringLiteral("text Type to find clip or emoji")});
    auto* match = qobject_cast<TrayClipRow*>(menu->firstMatch());
    ASSERT_TRUE(match);
    EXPECT_EQ(match->clipTitle, QStringLiteral("harbour lantern"));
    EXPECT_TRUE(match->view()->isHighlighted());
    press(Qt::Key_Return);
    EXPECT_EQ(QString::fromUtf8(kit.queued.value(QString(ClipboardType::String))),
              QStringLiteral("harbour lantern"));
    EXPECT_TRUE(
        waitFor([&] { return kit.calls.contains(QStringLiteral("pasteQueuedClip")); }, 3000));
}

// Once the typing pauses, a screen reader hears how many clips match; each
// letter typed in a row is not told on its own.
TEST_F(MenuKeyboardFocus, TheMatchesAreToldOnceTheTypingPauses)
{
    QLineEdit* field =
        openFavoritesAtTheFilter({QStringLiteral("violet quarry"), QStringLiteral("copper meadow"),
                                  QStringLiteral("harbour lantern")});
    ASSERT_TRUE(field);
    QStringList said;
    QObject::connect(menu->filterRow()->matchesNotice(), &SpokenNotice::spoken,
                     [&said](const QString& text) { said << text; });
    const auto notices = [&said] { return said; };
    struct Case {
        QString typed;
        QString said;
    };
    for (const Case& c : {Case{QStringLiteral("r"), QStringLiteral("3 clips match")},
                          Case{QStringLiteral("ar"), QStringLiteral("2 clips match")},
                          Case{QStringLiteral("arb"), QStringLiteral("1 clip matches")},
                          Case{QStringLiteral("arbx"), QStringLiteral("No clip matches")}}) {
        said.clear();
        field->setText(c.typed.left(c.typed.size() - 1));
        field->setText(c.typed);
        EXPECT_TRUE(waitFor([&] { return !notices().isEmpty(); }, 3000)) << c.typed.toStdString();
        QTest::qWait(600);
        EXPECT_EQ(notices(), QStringList{c.said}) << c.typed.toStdString();
    }
    // An emptied field says nothing.
    said.clear();
    field->clear();
    QTest::qWait(800);
    EXPECT_TRUE(notices().isEmpty());
}
