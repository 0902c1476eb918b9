// The menus on the accessibility bus, read through the interfaces the bus
// asks for: names, roles, states and actions of the items, where submenus
// hang, which menus the application lists and what the actions do. (The
// focus events as the highlight moves are heard on the bus itself, in the
// accessibility acceptance test.)

#include "Tools.h"

#include "foundation/accessibility/AccessibleMenus.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// The toolkit makes the interface at the first request and gives the same pointer for the object
// from then on, which is why the tests can compare interfaces with ==. The toolkit owns it, so a
// caller must not delete it.
QAccessibleInterface* of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A menu item is a bare action, not a widget, so this query relies on what SetUpTestSuite()
// installed.
QAccessibleInterface* item(QAction* action)
{
    return of(action);
}

// "(none)" keeps a missing interface apart from an item whose name is empty, as a separator's is,
// and lets a comparison fail instead of crashing.
QString name(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

// An object without an interface, or without actions of its own, gives an empty list. The two look
// alike here, so a test that expects no actions has to check the interface first.
QStringList actions(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* action = iface ? iface->actionInterface() : nullptr;
    return action ? action->actionNames() : QStringList();
}

// The names of the application's children.
QStringList applicationChildren()
{
    // Names are gathered in child order, so a position in this list is also the child's index in
    // the application.
    QAccessibleInterface* application = of(qApp);
    QStringList names;
    for (int i = 0; i < application->childCount(); ++i)
        names << name(application->child(i));
    return names;
}

// The tests share only the installed interfaces; each builds its own menus, shows them for real
// and waits for them to appear, since an item's state depends on what is open.
class AccessibleMenusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installAccessibleMenus(); }

    // Runs even when a failed ASSERT leaves a test early. Menus on the test's own stack are
    // already gone by then, so this closes those that outlived it, lest they appear in the next
    // test's list of application children.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(window))
                window->hide();
        }
    }
};

// One menu holds a row of each kind, and a table says how each should read. The menu's own list of
// children is then compared with its actions, and the menu is closed to see the items turn
// invisible.
TEST_F(AccessibleMenusTest, ItemsSpeakTheirTextStateAndActions)
{
    QMenu menu(QStringLiteral("Tessarine"));
    QAction* plain = menu.addAction(QStringLiteral("Open Clip Manager"));
    // A doubled ampersand is how a menu writes a literal one, so the name expected is "Clean &
    // Unwrap".
    QAction* ampersand = menu.addAction(QStringLiteral("Clean && Unwrap"));
    QAction* disabled = menu.addAction(QStringLiteral("Tap a clip to paste at cursor"));
    disabled->setEnabled(false);
    QAction* checked = menu.addAction(QStringLiteral("History"));
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction* separator = menu.addSeparator();
    QMenu* caseMenu = menu.addMenu(QStringLiteral("Case"));
    caseMenu->addAction(QStringLiteral("UPPERCASE"));
    // The action's text and its label's text differ, so the name shows which of them was read.
    auto* header = new QWidgetAction(&menu);
    header->setText(QStringLiteral("Tessarine \nCopy To Clip Set"));
    header->setDefaultWidget(new QLabel(QStringLiteral("Copy To Clip Set")));
    menu.addAction(header);
    // With no widget to read, the name can only come from the action's text, where the space and
    // the line break after "Tessarine" have to become one space.
    auto* untitled = new QWidgetAction(&menu);
    untitled->setText(QStringLiteral("Tessarine \nPaste From Clip Set"));
    menu.addAction(untitled);
    auto* heading = new QWidgetAction(&menu);
    heading->setText(QStringLiteral("Tessarine\nPaste From Clip Set"));
    // Here the label sits inside a plain widget and is not itself the default widget, unlike the
    // header row above.
    auto* headingView = new QWidget;
    (new QVBoxLayout(headingView))->addWidget(new QLabel(QStringLiteral("Paste From Clip Set")));
    heading->setDefaultWidget(headingView);
    menu.addAction(heading);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    // Highlights one item, so exactly one row of the table expects focus.
    menu.setActiveAction(plain);

    // What one item should report. There is no field for the selected state, because a highlighted
    // item has to be both focused and selected, and "focused" is compared with both.
    struct Case {
        QAction* action;
        QString name;
        QAccessible::Role role;
        QStringList actions;
        bool focused;
        bool disabled;
        bool checked;
        bool expandable;
    };
    const QList<Case> cases{
        {plain,
         QStringLiteral("Open Clip Manager"),
         QAccessible::MenuItem,
         {"Press"},
         true,
         false,
         false,
         false},
        {ampersand,
         QStringLiteral("Clean & Unwrap"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         false,
         false,
         false},
        {disabled,
         QStringLiteral("Tap a clip to paste at cursor"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         true,
         false,
         false},
        {checked,
         QStringLiteral("History"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         false,
         true,
         false},
        {separator, QString(), QAccessible::Separator, {}, false, true, false, false},
        {caseMenu->menuAction(),
         QStringLiteral("Case"),
         QAccessible::MenuItem,
         {"ShowMenu"},
         false,
         false,
         false,
         true},
        // A row drawn by a label is named by what the label shows.
        {header,
         QStringLiteral("Copy To Clip Set"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         false,
         false,
         false},
        // Line breaks in an item's own text are read as spaces.
        {untitled,
         QStringLiteral("Tessarine Paste From Clip Set"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         false,
         false,
         false},
        // A row drawn by a widget that only shows labels (the pop-up menus'
        // heading) is the item, named by its own text, not a nameless
        // widget.
        {heading,
         QStringLiteral("Tessarine Paste From Clip Set"),
         QAccessible::MenuItem,
         {"Press"},
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* iface = item(c.action);
        // Stops here on a missing interface, because the lines below call through the pointer.
        ASSERT_TRUE(iface) << c.name.toStdString();
        EXPECT_EQ(name(iface), c.name);
        EXPECT_EQ(iface->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(actions(iface), c.actions) << c.name.toStdString();
        const QAccessible::State state = iface->state();
        EXPECT_EQ(bool(state.focused), c.focused) << c.name.toStdString();
        EXPECT_EQ(bool(state.selected), c.focused) << c.name.toStdString();
        EXPECT_EQ(bool(state.disabled), c.disabled) << c.name.toStdString();
        EXPECT_EQ(bool(state.checked), c.checked) << c.name.toStdString();
        EXPECT_EQ(bool(state.expandable), c.expandable) << c.name.toStdString();
        EXPECT_FALSE(state.invisible) << c.name.toStdString();
        EXPECT_EQ(iface->parent(), of(&menu)) << c.name.toStdString();
    }
    QAccessibleInterface* menuIface = of(&menu);
    EXPECT_EQ(menuIface->role(), QAccessible::PopupMenu);
    EXPECT_EQ(name(menuIface), QStringLiteral("Tessarine"));
    // An ASSERT, since the loop below looks up an action for each child and would run past the end
    // of the list if there were more children than actions.
    ASSERT_EQ(menuIface->childCount(), menu.actions().size());
    for (int i = 0; i < menuIface->childCount(); ++i) {
        // Separators count as children too, so an item's index on the bus equals its index in the
        // menu.
        EXPECT_EQ(menuIface->child(i)->object(), menu.actions().at(i));
        EXPECT_EQ(menuIface->indexOfChild(menuIface->child(i)), i);
    }

    menu.hide();
    // The item keeps its interface while its menu is closed; only the state changes.
    EXPECT_TRUE(item(plain)->state().invisible);
}

// A submenu has to be the only child of its opener, and the opener its parent, whichever way the
// two were joined. The links are checked while the submenus are closed, then one is opened to see
// what the application lists.
TEST_F(AccessibleMenusTest, SubmenusHangUnderTheItemsThatOpenThem)
{
    QMenu menu(QStringLiteral("Tessarine"));
    QMenu* added = menu.addMenu(QStringLiteral("Case"));
    added->addAction(QStringLiteral("UPPERCASE"));
    // Given to an item with setMenu(), as "Clip Sets" and a clip row's
    // context menu are.
    QAction* clipSets = menu.addAction(QStringLiteral("Clip Sets"));
    // This menu gets no title, so the name expected of it, "Clip Sets", has to come from the item
    // that opens it.
    auto* given = new QMenu(&menu);
    given->addAction(QStringLiteral("New Clip Set"));
    clipSets->setMenu(given);
    // Never shown, so that the application's list can be checked for leaving out a closed menu.
    QMenu hidden(QStringLiteral("Closed"));
    hidden.addAction(QStringLiteral("Nothing"));

    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    for (auto [opener, submenu] :
         {std::pair{added->menuAction(), added}, std::pair{clipSets, given}}) {
        QAccessibleInterface* itemIface = item(opener);
        ASSERT_EQ(itemIface->childCount(), 1);
        EXPECT_EQ(itemIface->child(0), of(submenu));
        EXPECT_EQ(itemIface->indexOfChild(of(submenu)), 0);
        EXPECT_EQ(of(submenu)->parent(), itemIface);
        EXPECT_EQ(name(of(submenu)), opener->text());
        EXPECT_FALSE(itemIface->state().expanded);
    }
    // The open top-level menu is among the application's children; a closed
    // menu is not, nor an open submenu (it hangs under its item).
    menu.setActiveAction(clipSets);
    // Highlighting an item opens its submenu a moment later, not within the call, hence the wait.
    ASSERT_TRUE(waitFor([&] { return given->isVisible(); }, 5000));
    EXPECT_TRUE(item(clipSets)->state().expanded);
    const QStringList children = applicationChildren();
    // Counting, and not just looking for the name, also catches a menu listed twice.
    EXPECT_EQ(children.count(QStringLiteral("Tessarine")), 1) << children.join(u'|').toStdString();
    EXPECT_FALSE(children.contains(QStringLiteral("Clip Sets")));
    EXPECT_FALSE(children.contains(QStringLiteral("Closed")));
    QAccessibleInterface* application = of(qApp);
    // Looking a child up by interface and listing the children by index must agree on the order.
    EXPECT_EQ(application->indexOfChild(of(&menu)), children.indexOf(QStringLiteral("Tessarine")));
    EXPECT_EQ(of(&menu)->parent(), application);

    menu.hide();
    EXPECT_FALSE(applicationChildren().contains(QStringLiteral("Tessarine")));
}

// Each action is started through the interface, as a screen reader would, and its effect is read
// from the menus and from counters on the actions' signals.
TEST_F(AccessibleMenusTest, TheActionsChooseAsTheKeyboardDoes)
{
    QMenu menu(QStringLiteral("Tessarine"));
    int chosen = 0;
    QAction* plain = menu.addAction(QStringLiteral("Open Clip Manager"));
    QObject::connect(plain, &QAction::triggered, [&] { ++chosen; });
    QMenu* caseMenu = menu.addMenu(QStringLiteral("Case"));
    // The separator comes first so that "first item highlighted" has to mean the first one that
    // can be chosen: UPPERCASE at index 1, not index 0.
    caseMenu->addSeparator();
    QAction* upper = caseMenu->addAction(QStringLiteral("UPPERCASE"));
    int upperChosen = 0;
    QObject::connect(upper, &QAction::triggered, [&] { ++upperChosen; });

    // "ShowMenu" opens the submenu with its first item highlighted.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    item(caseMenu->menuAction())->actionInterface()->doAction(QStringLiteral("ShowMenu"));
    ASSERT_TRUE(waitFor([&] { return caseMenu->isVisible(); }, 5000));
    EXPECT_EQ(caseMenu->activeAction(), upper);
    EXPECT_TRUE(item(upper)->state().focused);

    // "Press" in the submenu closes every menu before the command runs.
    int menusOpenWhenChosen = -1;
    // Connected after the counter, so it runs second in the same signal; once the wait below sees
    // the count at 1, this value is set as well. It starts at -1 to tell "never ran" from "no menu
    // open", which is 0.
    QObject::connect(upper, &QAction::triggered,
                     [&] { menusOpenWhenChosen = int(menu.isVisible() + caseMenu->isVisible()); });
    item(upper)->actionInterface()->doAction(QStringLiteral("Press"));
    EXPECT_EQ(upperChosen, 0) << "the action waits for the event loop";
    ASSERT_TRUE(waitFor([&] { return upperChosen == 1; }, 5000));
    EXPECT_EQ(menusOpenWhenChosen, 0);
    EXPECT_FALSE(menu.isVisible());

    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    item(plain)->actionInterface()->doAction(QStringLiteral("Press"));
    ASSERT_TRUE(waitFor([&] { return chosen == 1; }, 5000));
    EXPECT_FALSE(menu.isVisible());
    // Still 1 from the earlier press, so choosing in the top menu did not run the submenu's
    // command again.
    EXPECT_EQ(upperChosen, 1);

    // A disabled item does nothing.
    plain->setEnabled(false);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    item(plain)->actionInterface()->doAction(QStringLiteral("Press"));
    // The condition is never true, so this waits out the full 200 ms. A press takes effect only
    // from the event loop, so checking at once would pass even if the disabled item were about to
    // be chosen.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(menu.isVisible());
}

} // namespace
