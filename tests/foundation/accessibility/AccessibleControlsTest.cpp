// Check boxes, radio buttons and spoken notices as the accessibility bus
// reads and works them: a toggle through the bus is a click, as the mouse's
// and Space's are; a notice is a notification that appears again with each
// new text.

#include "Tools.h"

#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/accessibility/AccessibleMenus.h"
#include "foundation/accessibility/NamedClearButton.h"
#include "foundation/accessibility/SpokenNotice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface* of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

class AccessibleControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installAccessibleMenus();
        installAccessibleControls();
    }
};

} // namespace

// What the program stores on a click is stored when the bus toggles a box
// or a radio button: the toggle is that click, once the request is
// answered.
TEST_F(AccessibleControlsTest, ToggleThroughTheBusIsAClick)
{
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* keep = new QCheckBox(QStringLiteral("&Keep clips when Tessarine quits"));
    auto* off = new QRadioButton(QStringLiteral("Off"));
    auto* on = new QRadioButton(QStringLiteral("On"));
    auto* group = new QButtonGroup(&form);
    group->addButton(off);
    group->addButton(on);
    off->setChecked(true);
    for (QWidget* control :
         {static_cast<QWidget*>(keep), static_cast<QWidget*>(off), static_cast<QWidget*>(on)})
        column->addWidget(control);
    QStringList clicks;
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(keep), static_cast<QAbstractButton*>(on)})
        QObject::connect(button, &QAbstractButton::clicked, [&clicks, button](bool checked) {
            clicks << QStringLiteral("%1 %2").arg(button->text(), checked ? "on" : "off");
        });
    form.show();

    struct Case {
        QAbstractButton* button;
        QAccessible::Role role;
        QString name;
        QString click;
    };
    const QList<Case> cases{
        {keep, QAccessible::CheckBox, QStringLiteral("Keep clips when Tessarine quits"),
         QStringLiteral("&Keep clips when Tessarine quits on")},
        {on, QAccessible::RadioButton, QStringLiteral("On"), QStringLiteral("On on")},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* control = of(c.button);
        ASSERT_TRUE(control && control->actionInterface());
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(control->text(QAccessible::Name), c.name);
        EXPECT_TRUE(control->state().checkable);
        EXPECT_FALSE(control->state().checked);
        EXPECT_TRUE(control->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        clicks.clear();
        control->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(clicks.isEmpty()) << "the click waits for the event loop";
        EXPECT_TRUE(waitFor([&] { return clicks == QStringList{c.click}; }, 2000))
            << clicks.join(u'|').toStdString();
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_TRUE(control->state().checked);
    }
    EXPECT_FALSE(off->isChecked());
    EXPECT_EQ(of(keep)->text(QAccessible::Accelerator), QStringLiteral("Alt+K"));

    // A disabled box is not toggled.
    keep->setEnabled(false);
    clicks.clear();
    of(keep)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    EXPECT_TRUE(clicks.isEmpty());
}

// A box or a radio button stretched across its form is placed on the bus
// where a click toggles it (its box and its text), as the toolkit places
// it: a pointer sent to the middle of the whole width toggled nothing.
TEST_F(AccessibleControlsTest, ABoxIsPlacedWhereAClickTogglesIt)
{
    QWidget form;
    form.resize(700, 100);
    auto* column = new QVBoxLayout(&form);
    auto* keep = new QCheckBox(QStringLiteral("Start Tessarine when I log in"));
    auto* on = new QRadioButton(QStringLiteral("On"));
    column->addWidget(keep);
    column->addWidget(on);
    form.show();
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(keep), static_cast<QAbstractButton*>(on)}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_GT(button->width(), 600);
        const QRect place = of(button)->rect();
        ASSERT_TRUE(place.isValid());
        EXPECT_LT(place.width(), button->width() / 2);
        EXPECT_TRUE(button->rect().contains(button->mapFromGlobal(place.center())));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          button->mapFromGlobal(place.center()));
        EXPECT_TRUE(button->isChecked());
    }
    form.hide();
    EXPECT_FALSE(of(keep)->rect().isValid());
}

// A notice is a notification on the bus, spoken with each new text: an
// on-screen one as it is shown and again with each new text; one for the
// screen reader alone without ever showing. (The bus itself is heard in the
// accessibility acceptance test: offscreen, the bridge is never active.)
TEST_F(AccessibleControlsTest, NoticesAreSpokenWithEachText)
{
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* problem = new SpokenNotice;
    problem->hide();
    column->addWidget(problem);
    auto* count = new SpokenNotice(SpokenNotice::Seen::ByScreenReadersOnly, &form);
    form.show();
    QStringList heard;
    for (SpokenNotice* notice : {problem, count})
        QObject::connect(notice, &SpokenNotice::spoken,
                         [&heard](const QString& text) { heard << text; });

    EXPECT_EQ(of(problem)->role(), QAccessible::Notification);
    problem->say(QStringLiteral("The address holds a password."));
    EXPECT_TRUE(problem->isVisible());
    problem->say(QStringLiteral("The sync folder must be a full path."));
    count->say(QStringLiteral("2 clips match"));
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(heard, (QStringList{QStringLiteral("The address holds a password."),
                                  QStringLiteral("The sync folder must be a full path."),
                                  QStringLiteral("2 clips match")}));
    EXPECT_EQ(of(problem)->text(QAccessible::Name),
              QStringLiteral("The sync folder must be a full path."));
    EXPECT_EQ(of(count)->text(QAccessible::Name), QStringLiteral("2 clips match"));
}

// A field's clear button is named for a screen reader.
TEST_F(AccessibleControlsTest, ClearButtonsHaveAName)
{
    QLineEdit field;
    enableNamedClearButton(&field);
    field.setText(QStringLiteral("lantern"));
    field.show();
    QStringList names;
    for (QToolButton* button : field.findChildren<QToolButton*>())
        names << of(button)->text(QAccessible::Name);
    EXPECT_EQ(names, QStringList{QStringLiteral("Clear")});
}

// One thing is focused at once: while the keyboard is in a menu's search
// field, its highlighted item is selected but not focused; while an item is
// highlighted, the menu itself is not focused.
TEST_F(AccessibleControlsTest, AMenuAndItsSearchFieldAreNotFocusedTogether)
{
    QMenu menu(QStringLiteral("Tessarine"));
    auto* search = new QWidgetAction(&menu);
    auto* field = new QLineEdit;
    search->setDefaultWidget(field);
    menu.addAction(search);
    QAction* manager = menu.addAction(QStringLiteral("Open Clip Manager"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));

    menu.setActiveAction(manager);
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000));
    EXPECT_TRUE(of(manager)->state().selected);
    EXPECT_FALSE(of(manager)->state().focused);

    menu.setFocus();
    ASSERT_TRUE(waitFor([&] { return menu.hasFocus(); }, 2000));
    EXPECT_TRUE(of(manager)->state().focused);
    EXPECT_FALSE(of(&menu)->state().focused);
    EXPECT_FALSE(of(field)->state().focused);
    menu.hide();
}

// A window made of a plain widget is a frame, named by its title (a dialog
// of one, a dialog); a plain widget inside one stays what it was.
TEST_F(AccessibleControlsTest, PlainWindowsAreFrames)
{
    QWidget window(nullptr, Qt::Window);
    window.setWindowTitle(QStringLiteral("Tessarine Preferences - General"));
    QWidget tool(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QWidget dialog(nullptr, Qt::Dialog);
    auto* inside = new QWidget(&window);
    EXPECT_EQ(of(&window)->role(), QAccessible::Window);
    EXPECT_EQ(of(&window)->text(QAccessible::Name), window.windowTitle());
    EXPECT_EQ(of(&tool)->role(), QAccessible::Window);
    EXPECT_EQ(of(&dialog)->role(), QAccessible::Dialog);
    EXPECT_EQ(of(inside)->role(), QAccessible::Client);
}

// A stack of pages is a filler that holds its pages, as a plain widget holds
// its parts, and nothing on the way up from a field in it is a layered pane:
// the toolkit made the stack one, and a screen reader said "layered pane" on
// the way into the clip manager's clip search.
TEST_F(AccessibleControlsTest, AStackOfPagesIsAFiller)
{
    QWidget window(nullptr, Qt::Window);
    auto* column = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget;
    column->addWidget(stack);
    auto* page = new QWidget;
    auto* field = new QLineEdit(page);
    stack->addWidget(new QWidget);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    EXPECT_EQ(of(stack)->role(), QAccessible::Client);
    EXPECT_EQ(of(stack)->childCount(), 2);
    EXPECT_EQ(of(stack)->indexOfChild(of(page)), 1);
    QStringList roles;
    for (QAccessibleInterface* up = of(field)->parent(); up && up->object() != &window;
         up = up->parent())
        roles << QString::number(up->role());
    EXPECT_FALSE(roles.contains(QString::number(QAccessible::LayeredPane)))
        << roles.join(u' ').toStdString();
    EXPECT_EQ(roles.size(), 2) << roles.join(u' ').toStdString();
}

// A tab list is named by the name given to it or to its tab widget, not by
// its current tab; its tabs are named by their texts, the current one
// selected, and focused while the bar has the keyboard; "Press" makes a tab
// the current one.
TEST_F(AccessibleControlsTest, ATabListIsNamedByItsOwnNameAndHoldsItsTabs)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* tabs = new QTabWidget;
    column->addWidget(field);
    column->addWidget(tabs);
    tabs->setAccessibleName(QStringLiteral("General"));
    for (const char* title : {"&Clips", "Clip Browser", "Emoji"})
        tabs->addTab(new QWidget, QString::fromLatin1(title));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QAccessibleInterface* list = of(tabs->tabBar());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("General"));
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) {
        QAccessibleInterface* tab = list->child(i);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(bool(tab->state().selected), i == 0);
        EXPECT_EQ(tab->rect().center(),
                  tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(i).center()));
        names << tab->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{"Clips", "Clip Browser", "Emoji"}));
    EXPECT_FALSE(list->child(0)->state().focused);
    tabs->tabBar()->setFocus();
    ASSERT_TRUE(waitFor([&] { return tabs->tabBar()->hasFocus(); }, 2000));
    EXPECT_TRUE(list->child(0)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(0));

    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(list->child(2)->state().selected);

    // Unnamed, a list is named after its current tab.
    QTabWidget unnamed;
    unnamed.addTab(new QWidget, QStringLiteral("Backup"));
    EXPECT_EQ(of(unnamed.tabBar())->text(QAccessible::Name), QStringLiteral("Backup"));
}
