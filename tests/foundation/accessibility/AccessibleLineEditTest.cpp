// One-line fields as the accessibility bus reads them: the text by its
// runs of attributes (how a screen reader reads a field as it takes the
// focus), by lines, and hidden in a password field; and a key the field's
// validator refuses, which changes nothing.

#include "foundation/accessibility/AccessibleFields.h"
#include "foundation/controls/WholeNumberValidator.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AccessibleLineEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installAccessibleFields(); }
};

QAccessibleTextInterface* textOf(QLineEdit* field)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    return accessible ? accessible->textInterface() : nullptr;
}

} // namespace

// A field's text is one run of attributes from wherever it is read, its
// last character too: read by its runs, "rocket" was "rocke", ";wk" ";w"
// and "10" "1".
TEST_F(AccessibleLineEditTest, TheWholeTextIsOneRun)
{
    for (const QString& shown :
         {QStringLiteral("rocket"), QStringLiteral(";wk"), QStringLiteral("10")}) {
        SCOPED_TRACE(shown.toStdString());
        QLineEdit field(shown);
        QAccessibleTextInterface* text = textOf(&field);
        ASSERT_NE(text, nullptr);
        for (int offset = 0; offset <= shown.size(); ++offset) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, int(shown.size())))
                << "at " << offset;
        }
    }
    QLineEdit empty;
    int start = -1;
    int end = -1;
    textOf(&empty)->attributes(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));
}

// The line at the caret, its last character included, is the whole text;
// a password field tells no text at all.
TEST_F(AccessibleLineEditTest, TheLineIsTheTextAndAPasswordStaysHidden)
{
    QLineEdit field(QStringLiteral("rocket"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("rocket"));
    QAccessibleTextInterface* text = accessible->textInterface();
    EXPECT_EQ(text->characterCount(), 6);
    EXPECT_EQ(text->cursorPosition(), 6);
    for (const int offset : {0, 5, 6, -2}) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
                  QStringLiteral("rocket"))
            << "at " << offset;
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6)) << "at " << offset;
    }

    QLineEdit password(QStringLiteral("secret"));
    password.setEchoMode(QLineEdit::Password);
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&password);
    EXPECT_TRUE(hidden->state().passwordEdit);
    EXPECT_EQ(hidden->text(QAccessible::Value), QStringLiteral("******"));
    EXPECT_EQ(hidden->textInterface()->text(0, 6), QString());
    int start = 0;
    int end = 0;
    EXPECT_EQ(hidden->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
              QString());
}

// The words before, at and after the caret (-2), as the toolkit finds them
// (the space between two words is one of its own); none of a password
// field's.
TEST_F(AccessibleLineEditTest, TheWordsAroundTheCaretAndNoneOfAPassword)
{
    QLineEdit field(QStringLiteral("red rocket"));
    field.setCursorPosition(4);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&field)->textInterface();
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textBeforeOffset(-2, QAccessible::WordBoundary, &start, &end),
              QStringLiteral(" "));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 4));
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("rocket"));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(4, 10));
    field.setCursorPosition(0);
    EXPECT_EQ(text->textAfterOffset(-2, QAccessible::WordBoundary, &start, &end),
              QStringLiteral(" "));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 4));

    QLineEdit password(QStringLiteral("red rocket"));
    password.setEchoMode(QLineEdit::Password);
    QAccessibleTextInterface* hidden =
        QAccessible::queryAccessibleInterface(&password)->textInterface();
    for (const auto& around :
         {&QAccessibleTextInterface::textBeforeOffset, &QAccessibleTextInterface::textAtOffset,
          &QAccessibleTextInterface::textAfterOffset}) {
        start = 0;
        end = 0;
        EXPECT_EQ((hidden->*around)(4, QAccessible::WordBoundary, &start, &end), QString());
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
    }
}

// A key a number field's validator refuses, with "40" chosen there, leaves
// the field as it was, its text, choice and caret never touched (what
// changes there is told to the accessibility bus), and the field says it
// refused it. The field took the key: it removed "40", told the bus so, and
// put it back without a word, and a screen reader said "Selection deleted."
// of a field that held 40. A key it takes replaces the chosen text as ever.
// In a plain field and in an editable pop-up with a validator (the clip
// editor's Size box).
TEST_F(AccessibleLineEditTest, AKeyTheValidatorRefusesChangesNothing)
{
    QLineEdit plain;
    QComboBox box;
    box.setEditable(true);
    const struct {
        const char* name;
        QWidget* typedIn;
        QLineEdit* field;
    } cases[] = {{"field", &plain, &plain}, {"pop-up", &box, box.lineEdit()}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.field->setValidator(new WholeNumberValidator(1, 400, each.field));
        each.field->setText(QStringLiteral("40"));
        each.field->selectAll();
        QSignalSpy refused(each.field, &QLineEdit::inputRejected);
        QSignalSpy text(each.field, &QLineEdit::textChanged);
        QSignalSpy choice(each.field, &QLineEdit::selectionChanged);
        QSignalSpy caret(each.field, &QLineEdit::cursorPositionChanged);
        QTest::keyClick(each.typedIn, 'a');
        QTest::keyClick(each.typedIn, '.');
        EXPECT_EQ(each.field->text(), QStringLiteral("40"));
        EXPECT_EQ(each.field->selectedText(), QStringLiteral("40"));
        EXPECT_EQ(refused.count(), 2);
        EXPECT_EQ(text.count() + choice.count() + caret.count(), 0)
            << "text " << text.count() << ", choice " << choice.count() << ", caret "
            << caret.count();

        QTest::keyClick(each.typedIn, '1');
        EXPECT_EQ(each.field->text(), QStringLiteral("1"));
        // "14" takes a 4, "140" a 0, "1400" is too large.
        QTest::keyClicks(each.typedIn, QStringLiteral("400"));
        EXPECT_EQ(each.field->text(), QStringLiteral("140"));
        EXPECT_EQ(refused.count(), 3);
    }
}
