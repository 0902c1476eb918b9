/*
 * Exercises a text field that wraps an inner text view, reports commits through a callback and can
 * tie its focus to a value held by the caller. The fixture places it after a plain line edit, so
 * that focus can be moved between the two, and counts the commits. Keys go to the inner view,
 * while text, binding and signals are read from the outer field. Focus changes may arrive later
 * than the call that asks for them, so they are waited for.
 */
#include "foundation/controls/WrappingTextField.h"
#include "foundation/controls/WrappingTextEdit.h"

#include "Tools.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct WrappingTextFieldFixture {
    // The window is declared first because the initialisers below pass its address as parent; it
    // deletes both widgets.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    int commits = 0;
    WrappingTextField* field = new WrappingTextField(
        QStringLiteral("Clip set name"), WrappingTextField::ReturnKeyType::Done,
        [this] { ++commits; }, &window);

    WrappingTextFieldFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        window.resize(300, 120);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in the active window, so the tests that move the
        // focus depend on this wait.
        waitFor([&] { return window.isActiveWindow(); }, 2000);
    }

    void focusField()
    {
        field->textView()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return field->textView()->hasFocus(); }, 2000));
    }
};

} // namespace

TEST(WrappingTextFieldTest, ReturnCommitsOnceWithoutALineBreak)
{
    WrappingTextFieldFixture f;
    // The binding is enabled before the focus arrives so that the spy sees both changes, to true
    // on focus and to false on Return.
    f.field->setFocusBindingEnabled(true);
    QSignalSpy focus(f.field, &WrappingTextField::isFocusedChanged);
    f.focusField();
    EXPECT_TRUE(f.field->isFocused());
    QTest::keyClicks(f.field->textView(), QStringLiteral("Work"));
    QTest::keyClick(f.field->textView(), Qt::Key_Return);
    EXPECT_EQ(f.commits, 1);
    EXPECT_EQ(f.field->text(), QStringLiteral("Work"));
    EXPECT_FALSE(f.field->isFocused());
    ASSERT_GE(focus.count(), 2);
    EXPECT_EQ(focus.last().at(0).toBool(), false);
    // The caller's false moves the focus away on the next turn.
    EXPECT_TRUE(waitFor([&] { return !f.field->textView()->hasFocus(); }, 2000));
}

TEST(WrappingTextFieldTest, ShiftReturnInsertsALineBreakAndDoesNotCommit)
{
    WrappingTextFieldFixture f;
    f.focusField();
    QTest::keyClicks(f.field->textView(), QStringLiteral("a"));
    // Shift+Return must read back from text() as a plain "\n", not as some other line separator.
    QTest::keyClick(f.field->textView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(f.field->textView(), QStringLiteral("b"));
    EXPECT_EQ(f.commits, 0);
    EXPECT_EQ(f.field->text(), QStringLiteral("a\nb"));
}

TEST(WrappingTextFieldTest, TakingTheFocusSelectsAllAndSetsTheBinding)
{
    WrappingTextFieldFixture f;
    f.field->setText(QStringLiteral("whole text"));
    f.field->setFocusBindingEnabled(true);
    // Starting in the line edit lets a real Tab key carry the focus into the field, instead of a
    // direct setFocus() call.
    f.before->setFocus();
    ASSERT_TRUE(waitFor([&] { return f.before->hasFocus(); }, 2000));
    QTest::keyClick(f.before, Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return f.field->textView()->hasFocus(); }, 2000));
    EXPECT_EQ(f.field->textView()->textCursor().selectedText(), QStringLiteral("whole text"));
    EXPECT_TRUE(f.field->isFocused());
    // Losing the focus never commits, and on this system does not clear the binding.
    f.before->setFocus();
    ASSERT_TRUE(waitFor([&] { return f.before->hasFocus(); }, 2000));
    EXPECT_EQ(f.commits, 0);
}

TEST(WrappingTextFieldTest, CallerMovesTheFocusOnlyWithTheBinding)
{
    WrappingTextFieldFixture f;
    f.before->setFocus();
    ASSERT_TRUE(waitFor([&] { return f.before->hasFocus(); }, 2000));
    f.field->setIsFocused(true);
    // The condition never holds, so this simply waits 100 ms, long enough for a deferred focus
    // change to show up if one was wrongly started.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(f.field->textView()->hasFocus());

    f.field->setFocusBindingEnabled(true);
    // The request made before the binding was enabled moved nothing, so it is made again now that
    // it should take effect.
    f.field->setIsFocused(true);
    EXPECT_TRUE(waitFor([&] { return f.field->textView()->hasFocus(); }, 2000));
    f.field->setIsFocused(false);
    EXPECT_TRUE(waitFor([&] { return !f.field->textView()->hasFocus(); }, 2000));
}

TEST(WrappingTextFieldTest, OutsideTextNeitherNotifiesNorCommits)
{
    WrappingTextFieldFixture f;
    QSignalSpy edits(f.field, &WrappingTextField::textEdited);
    f.field->setText(QStringLiteral("from outside"));
    EXPECT_EQ(f.field->text(), QStringLiteral("from outside"));
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(f.commits, 0);
    f.focusField();
    // Taking the focus selects the whole text, and typing would replace it. End drops the
    // selection and puts the cursor last, so "!" is appended.
    QTest::keyClick(f.field->textView(), Qt::Key_End);
    QTest::keyClicks(f.field->textView(), QStringLiteral("!"));
    // One typed character gives one signal, which carries the whole new text and not just the
    // character.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("from outside!"));
}

TEST(WrappingTextFieldTest, PlaceholderShowsOnlyWhileEmptyAndHeightStays)
{
    WrappingTextFieldFixture f;
    // The field has no focus yet, so the placeholder depends on the text being empty and not on
    // the focus.
    EXPECT_DOUBLE_EQ(f.field->placeholderOpacity(), 0.5);
    f.focusField();
    QTest::keyClicks(f.field->textView(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(f.field->placeholderOpacity(), 0.0);
    QTest::keyClick(f.field->textView(), Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(f.field->placeholderOpacity(), 0.5);
    // 300 letters are far wider than the 300 pixel window, so the text has to wrap or scroll
    // without making the field taller.
    f.field->setText(QString(300, u'w'));
    EXPECT_EQ(f.field->height(), WrappingTextField::kHeight);
}

TEST(WrappingTextFieldTest, ReturnKeyTypesRoundTrip)
{
    using Type = WrappingTextField::ReturnKeyType;
    const char* raw[] = {"done", "next", "default", "continue", "go", "search", "send"};
    // Type(i) relies on the enumerators standing in the same order as the strings, from "done" at
    // 0 to "send" at 6. A new type needs an entry in the array and a higher loop bound.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(WrappingTextField::rawValue(Type(i)), QString::fromLatin1(raw[i]));
        EXPECT_EQ(WrappingTextField::returnKeyTypeFromRawValue(QString::fromLatin1(raw[i])),
                  Type(i));
    }
    // The lookup is case-sensitive, and an unknown string gives an empty optional instead of a
    // default type.
    EXPECT_FALSE(WrappingTextField::returnKeyTypeFromRawValue(u"Done").has_value());
}
