/*
 * Drives the text field controls through simulated key presses and checks the resulting text,
 * selection and triggered actions. The shortcut tests put a field in a shown window, wait until it
 * really has the keyboard focus, and only then send keys, because key handling depends on that
 * focus. The number and label tests call the parsing and geometry functions directly and need no
 * window.
 */
#include "foundation/controls/CenteredLabel.h"
#include "foundation/controls/PasswordLineEdit.h"
#include "foundation/controls/ShortcutLineEdit.h"
#include "foundation/controls/WholeNumberValidator.h"

#include "Tools.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

TEST(TextFieldsTest, EditingShortcutsWorkAheadOfApplicationShortcuts)
{
    QWidget window;
    auto* field = new ShortcutLineEdit(&window);
    // An application shortcut on the same keys must not steal them.
    auto* stealer = new QAction(&window);
    // Window actions are looked up by Qt's shortcut handling while the window is active, so
    // without the field claiming Ctrl+A first this action would fire and the selection would stay
    // empty.
    stealer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    window.addAction(stealer);
    QSignalSpy stolen(stealer, &QAction::triggered);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000));

    QTest::keyClicks(field, QStringLiteral("hello"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    EXPECT_EQ(stolen.count(), 0);

    // How much one undo takes back is left open, so the test only asks that the text changed; the
    // redo must then restore exactly "hello".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(field->text(), QStringLiteral("hello"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("hello"));

    // The cut leaves "hello" on the clipboard and the field empty, so two pastes give
    // "hellohello".
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("hellohello"));
}

TEST(TextFieldsTest, ExtraModifiersAreNotTheShortcut)
{
    QWidget window;
    auto* field = new ShortcutLineEdit(&window);
    auto* other = new QAction(&window);
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    window.addAction(other);
    QSignalSpy triggered(other, &QAction::triggered);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000));
    field->setText(QStringLiteral("abc"));
    field->deselect();
    // Ctrl+Alt+A contains Ctrl+A, so a field that tested only for the Ctrl bit would select "abc"
    // and keep the key from the window's action.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(field->selectedText().isEmpty());
    EXPECT_EQ(triggered.count(), 1);
}

TEST(TextFieldsTest, SecureFieldMasksAndHandlesShortcuts)
{
    QWidget window;
    auto* field = new PasswordLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, QStringLiteral("secret"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectionLength(), 6);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(field->text(), QStringLiteral("secret"));
}

// The number a field's text spells, read by the same rule the validators
// check: whatever the range, and nothing for text that is not a number.
TEST(TextFieldsTest, WholeNumberIsReadByTheValidatorsRule)
{
    // A sign and leading zeros are accepted, while blanks, fractions and a lone sign are not. The
    // largest qint64 still reads as a number; the row of twenty nines lies beyond it and gives
    // nothing instead of a clamped value.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"14", 14},
        {"+7", 7},
        {"-5", -5},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"", std::nullopt},
        {"1a", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"+", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\xD9\xA3", std::nullopt},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(WholeNumberValidator::wholeNumber(QString::fromUtf8(text)), number) << text;
}

TEST(TextFieldsTest, CellCentresItsTextVertically)
{
    CenteredLabel cell(QStringLiteral("42"));
    QFont font = cell.font();
    font.setPixelSize(14);
    cell.setFont(font);
    const QRectF bounds(0, 0, 80, 40);
    const QRectF title = cell.titleRectForBounds(bounds);
    // The height is measured with the same font instead of written down, since it varies with the
    // installed fonts. A height of 16, for example, would put the title at (40 - 16) / 2 = 12.
    const qreal textHeight =
        QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("42")).height();
    EXPECT_NEAR(title.y(), (40 - textHeight) / 2, 0.01);
    EXPECT_DOUBLE_EQ(title.x(), 0);
    EXPECT_DOUBLE_EQ(title.width(), 80);
    // Taller text than frame: the offset goes negative.
    const QRectF small = cell.titleRectForBounds(QRectF(0, 10, 80, 4));
    // With a text height of 16 the top would be 10 + (4 - 16) / 2 = 4, above the frame's own top
    // of 10.
    EXPECT_LT(small.y(), 10);
}
