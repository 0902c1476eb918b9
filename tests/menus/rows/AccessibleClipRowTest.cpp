// The clip rows of the clip menus on the accessibility bus: the items of
// the status menus and of the pop-up paste menu are named by the number and
// the text their rows show (a picture by its size), "Press" pastes as a
// click does and "ShowMenu" opens the row's context submenu with its first
// item highlighted; from the keyboard, Return and the Menu key do the same on
// the rows of a clip set's submenu.

#include "MenuTestKit.h"
#include "Tools.h"

#include "foundation/accessibility/AccessibleMenus.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/common/AccessibleClipMenus.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/tray/TrayClipMenuRows.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface* itemOf(QAction* row)
{
    return QAccessible::queryAccessibleInterface(row);
}

QString nameOf(QAction* row)
{
    QAccessibleInterface* item = itemOf(row);
    return item ? item->text(QAccessible::Name) : QStringLiteral("(none)");
}

ClipDictionary pictureDictionary(int width, int height)
{
    return {{QString(ClipboardType::PNG), pngBytes(width, height)}};
}

bool pressKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    return QApplication::sendEvent(to, &press);
}

class AccessibleClipRowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installAccessibleMenus();
        installAccessibleClipMenus();
    }

    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(window))
                window->hide();
        }
    }

    TrayClipRow* statusRow(const ClipDictionary& dictionary, int tag)
    {
        auto* row = new TrayClipRow(makeClip(dictionary), tag, *kit.services, &menu);
        menu.addAction(row);
        return row;
    }

    PopupClipRow* pasteRow(const ClipDictionary& dictionary, int index,
                           const QString& set = QStringLiteral("History"), int setNumber = 0)
    {
        Clip clip = makeClip(dictionary, set);
        clip.clipText = QString::fromUtf8(dictionary.value(QString(ClipboardType::String)));
        auto* row = new PopupClipRow(clip, index, setNumber, *kit.services, &menu);
        menu.addAction(row);
        return row;
    }

    void openMenu()
    {
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 5000));
    }

    MenuTestKit kit;
    QMenu menu;
};

TEST_F(AccessibleClipRowTest, RowsAreNamedByTheirNumberAndWhatTheyShow)
{
    struct Case {
        QAction* row;
        QString name;
    };
    const QList<Case> cases{
        {statusRow(textDictionary(QStringLiteral("harbour lantern")), 12),
         QStringLiteral("12. harbour lantern")},
        // Every line, each line break read as a space.
        {statusRow(textDictionary(QStringLiteral("first\nsecond")), 0),
         QStringLiteral("0. first second")},
        {statusRow(pictureDictionary(1000, 200), 3), QStringLiteral("3. Picture, 1000 \u00D7 200")},
        {pasteRow(textDictionary(QStringLiteral("copper meadow")), 3),
         QStringLiteral("3. copper meadow")},
        {pasteRow(textDictionary(QStringLiteral("in a set")), 0, QStringLiteral("Work"), 2),
         QStringLiteral("2.0. in a set")},
    };
    openMenu();
    for (const Case& c : cases) {
        QAccessibleInterface* item = itemOf(c.row);
        ASSERT_TRUE(item) << c.name.toStdString();
        EXPECT_EQ(item->text(QAccessible::Name), c.name);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->actionInterface()->actionNames(),
                  (QStringList{QStringLiteral("Press"), QStringLiteral("ShowMenu")}))
            << c.name.toStdString();
        EXPECT_EQ(item->parent(), QAccessible::queryAccessibleInterface(&menu));
    }
    // A paste row's picture is named by its size once it has been decoded.
    PopupClipRow* picture = pasteRow(pictureDictionary(30, 20), 1);
    EXPECT_TRUE(waitFor(
        [&] { return nameOf(picture) == QStringLiteral("1. Picture, 30 \u00D7 20"); }, 5000))
        << nameOf(picture).toStdString();
}

TEST_F(AccessibleClipRowTest, PressPastesAndShowMenuOpensTheRowsActions)
{
    TrayClipRow* first = statusRow(textDictionary(QStringLiteral("harbour lantern")), 0);
    TrayClipRow* second = statusRow(textDictionary(QStringLiteral("copper meadow")), 1);
    openMenu();

    itemOf(second)->actionInterface()->doAction(QStringLiteral("ShowMenu"));
    ASSERT_TRUE(waitFor([&] { return second->menu() && second->menu()->isVisible(); }, 5000));
    // It is the row's submenu, with its first item highlighted.
    EXPECT_EQ(menu.activeAction(), second);
    ASSERT_TRUE(second->menu()->activeAction());
    EXPECT_EQ(second->menu()->activeAction()->text(), QStringLiteral("Delete"));
    EXPECT_EQ(itemOf(second)->child(0), QAccessible::queryAccessibleInterface(second->menu()));
    EXPECT_TRUE(itemOf(second)->state().expanded);
    // Named by the row's number, as the clip browser's action menu is.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(second->menu())->text(QAccessible::Name),
              QStringLiteral("Clip 1 Actions"));
    // Its highlighted item has the focus, not the row that opened it.
    EXPECT_FALSE(itemOf(second)->state().focused);

    itemOf(first)->actionInterface()->doAction(QStringLiteral("Press"));
    ASSERT_TRUE(waitFor([&] { return !kit.calls.isEmpty(); }, 5000));
    EXPECT_EQ(kit.calls.first(), QStringLiteral("queuePaste Text public.utf8-plain-text"));
    EXPECT_TRUE(waitFor([&] { return !menu.isVisible(); }, 5000));
}

TEST_F(AccessibleClipRowTest, ReturnAndTheMenuKeyWorkTheRowsOfAClipSetsSubmenu)
{
    TrayClipMenuRows rows(*kit.services);
    QMenu setMenu;
    QAction* row = rows.makeRow(makeClip(textDictionary(QStringLiteral("in a set"))), 0,
                                QColor(Qt::transparent), &setMenu);
    setMenu.addAction(row);
    setMenu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return setMenu.isVisible(); }, 5000));
    setMenu.setActiveAction(row);

    pressKey(&setMenu, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return row->menu() && row->menu()->isVisible(); }, 5000));
    row->menu()->hide();

    setMenu.setActiveAction(row);
    pressKey(&setMenu, Qt::Key_Return);
    EXPECT_EQ(kit.calls, QStringList{QStringLiteral("queuePaste Text public.utf8-plain-text")});
    EXPECT_FALSE(setMenu.isVisible());
}

} // namespace
