/*
 * Checks which key presses close a window on which closeOnKeys() was installed. A table combines
 * the chosen key set, the key sent and the widget that has the focus; each row builds its own
 * window, sends one key to the focused widget and looks at whether the window is still visible. A
 * second test installs the keys on a child widget and expects both it and its window to stay open.
 */
#include "foundation/controls/WindowCloseKeys.h"

#include "Tools.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Where the keyboard is when the key comes.
enum class Focus {
    Field,
    // A list whose row is being renamed in place.
    EditingRow,
};

// One row of the table: keys is what closeOnKeys() is given, key and modifiers are what is
// pressed, and closes is the expected outcome.
struct KeyCase {
    const char* name;
    ClosingKeys keys;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Focus focus;
    bool closes;
};

} // namespace

// The keys close the window only when the widget that has the keyboard
// leaves them alone; Ctrl+Shift+W and modified Escapes are other keys.
TEST(WindowCloseKeysTest, TheWindowClosesOnItsKeysWhenTheFocusedWidgetLeavesThem)
{
    // Some rows differ in one respect only. Plain Escape in the field closes with CtrlWAndEscape
    // but not with CtrlW, and the same Escape closes nothing while a row is being renamed.
    const KeyCase cases[] = {
        {"ctrl+w", ClosingKeys::CtrlW, Qt::Key_W, Qt::ControlModifier, Focus::Field, true},
        {"ctrl+shift+w", ClosingKeys::CtrlWAndEscape, Qt::Key_W,
         Qt::ControlModifier | Qt::ShiftModifier, Focus::Field, false},
        {"w typed", ClosingKeys::CtrlWAndEscape, Qt::Key_W, Qt::NoModifier, Focus::Field, false},
        {"escape, not a dialog", ClosingKeys::CtrlW, Qt::Key_Escape, Qt::NoModifier, Focus::Field,
         false},
        {"escape, a dialog", ClosingKeys::CtrlWAndEscape, Qt::Key_Escape, Qt::NoModifier,
         Focus::Field, true},
        {"shift+escape", ClosingKeys::CtrlWAndEscape, Qt::Key_Escape, Qt::ShiftModifier,
         Focus::Field, false},
        {"escape ends a rename", ClosingKeys::CtrlWAndEscape, Qt::Key_Escape, Qt::NoModifier,
         Focus::EditingRow, false},
        {"ctrl+w while renaming", ClosingKeys::CtrlWAndEscape, Qt::Key_W, Qt::ControlModifier,
         Focus::EditingRow, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A row may close its window, so none is reused; the layout, field and list are its
        // children and go with it at the end of the pass.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* list = new QListWidget(&window);
        layout->addWidget(field);
        layout->addWidget(list);
        auto* row = new QListWidgetItem(QStringLiteral("Recipes"), list);
        // List widget items are not editable by default, and without this flag editItem() would
        // open no editor.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        closeOnKeys(&window, c.keys);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        if (c.focus == Focus::Field) {
            field->setFocus();
        } else {
            list->setFocus();
            list->editItem(row);
        }
        // While a row is renamed the keyboard belongs to the editor inside the list, not to the
        // list. Sending the key to the focused widget lets the editor take it first, as with a
        // real keyboard.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Both sides are compared as truth values, so this also fails if the field has the focus
        // in a row meant for renaming.
        ASSERT_EQ(focused == field, c.focus == Focus::Field);

        QTest::keyClick(focused, c.key, c.modifiers);
        if (c.closes) {
            EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }, 2000));
        } else {
            // Staying open cannot be waited for as an event, so the test allows 50 ms for a late
            // close to show itself.
            QTest::qWait(50);
            EXPECT_TRUE(window.isVisible());
        }
        // An open window alone would also result if Escape did nothing; the focus back on the list
        // shows that the editor closed.
        if (c.focus == Focus::EditingRow && c.key == Qt::Key_Escape)
            EXPECT_EQ(QApplication::focusWidget(), list) << "the rename was not given up";
    }
}

// A widget shown inside another window is not closed by the keys it
// watches: they go on to that window.
TEST(WindowCloseKeysTest, AWidgetInsideAnotherWindowStays)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* viewer = new QWidget(&window);
    auto* field = new QLineEdit(viewer);
    layout->addWidget(viewer);
    closeOnKeys(viewer, ClosingKeys::CtrlWAndEscape);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    // Both keys belong to the installed set, so what keeps the viewer open is that it is not a
    // window of its own.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(window.isVisible());
}
