// The clip text editor: its shortcut rule, what an update keeps, tokens,
// which changes count as the user's, spelling, the dark style, and the start
// of a text too large to edit shown read-only.

#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/editor/EditorShortcuts.h"
#include "clipmanager/editor/FormattingBar.h"
#include "clipmanager/editor/SpellHighlighter.h"

#include <QLabel>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Covers the editor in two layers. The shortcut functions are plain lookups from modifiers and key
// to an action or a text style, and are checked by table without a widget. The rest drives a shown
// editor: text goes in through setText, setTextPart or insertToken, keys go to the inner text
// view, and the outcome is read from that view's document and cursor and from the editor's edited
// state. Setting a text must leave the editor unedited, while typing, formatting and tokens mark
// it as edited.
TEST(EditorShortcuts, CtrlAloneOrCtrlShiftZAndNothingElse)
{
    using M = Qt::KeyboardModifiers;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The keypad modifier is ignored, while Alt or Meta added to Ctrl gives no action. Shift
    // counts only together with Z: Ctrl+Shift+X is nothing, not a cut.
    const struct {
        Qt::KeyboardModifiers modifiers;
        int key;
        std::optional<EditorAction> action;
    } cases[] = {
        {ctrl, Qt::Key_X, EditorAction::cut},
        {ctrl, Qt::Key_C, EditorAction::copy},
        {ctrl, Qt::Key_V, EditorAction::paste},
        {ctrl, Qt::Key_Z, EditorAction::undo},
        {ctrl, Qt::Key_A, EditorAction::selectAll},
        {ctrlShift, Qt::Key_Z, EditorAction::redo},
        {ctrl | Qt::KeypadModifier, Qt::Key_Z, EditorAction::undo},
        {ctrlShift, Qt::Key_X, std::nullopt},
        {ctrl | Qt::AltModifier, Qt::Key_Z, std::nullopt},
        {ctrl | Qt::MetaModifier, Qt::Key_C, std::nullopt},
        {ctrlShift | Qt::AltModifier, Qt::Key_Z, std::nullopt},
        {M(Qt::ShiftModifier), Qt::Key_Z, std::nullopt},
        {M(), Qt::Key_Z, std::nullopt},
        {ctrl, Qt::Key_B, std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(editorShortcut(entry.modifiers, entry.key), entry.action)
            << entry.modifiers.toInt() << " " << entry.key;
}

// The two lookups share Ctrl but no key: Ctrl+A gives nothing here and Ctrl+B gives nothing in the
// action lookup, so a key press can match one of them at most.
TEST(EditorShortcuts, CtrlAloneWithBIOrUStylesTheText)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        Qt::KeyboardModifiers modifiers;
        int key;
        std::optional<TextStyle> style;
    } cases[] = {
        {ctrl, Qt::Key_B, TextStyle::bold},
        {ctrl, Qt::Key_I, TextStyle::italic},
        {ctrl, Qt::Key_U, TextStyle::underline},
        {ctrl | Qt::KeypadModifier, Qt::Key_B, TextStyle::bold},
        {ctrl | Qt::ShiftModifier, Qt::Key_B, std::nullopt},
        {ctrl | Qt::AltModifier, Qt::Key_I, std::nullopt},
        {Qt::KeyboardModifiers(), Qt::Key_U, std::nullopt},
        {ctrl, Qt::Key_A, std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(formattingShortcut(entry.modifiers, entry.key), entry.style)
            << entry.modifiers.toInt() << " " << entry.key;
}

// Each test gets its own editor. It is shown because the tests ask whether parts are visible,
// where the view is scrolled and which widget has the focus.
class ClipTextEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(500, 400);
        editor.show();
    }
    QTextEdit* view() { return editor.textView(); }
    ClipTextEditor editor;
};

TEST_F(ClipTextEditorTest, AnUpdateWithItsOwnTextKeepsSelectionAndUndo)
{
    editor.setText(AttributedText::plain(QStringLiteral("hello world")));
    // Typing, rather than setting, the last character gives the document an undo step and marks
    // the editor as edited, so there is something for the update to lose.
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view(), QStringLiteral("!"));
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(0);
    // KeepAnchor leaves the anchor at 0 and moves the caret to 5, which selects "hello".
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);

    // This is what a host does when it hands back the text it has just read. Setting the document
    // again would drop the selection and the undo history, so an equal text has to change nothing.
    editor.setText(editor.text());
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("hello"));
    EXPECT_TRUE(view()->document()->isUndoAvailable());
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("hello world!"));
    EXPECT_TRUE(editor.isEdited());

    // Another text replaces everything, with its own formatting.
    const std::optional<AttributedText> rich =
        AttributedText::fromRtf("{\\rtf1\\ansi {\\b bold} plain}");
    ASSERT_TRUE(rich);
    editor.setText(*rich);
    EXPECT_EQ(view()->toPlainText().trimmed(), QStringLiteral("bold plain"));
    EXPECT_FALSE(view()->document()->isUndoAvailable());
    EXPECT_FALSE(editor.isEdited());
    QTextCursor first(view()->document());
    // A cursor's charFormat() is that of the character before it, so position 1 reads the "b" of
    // "bold"; the bold comes from the RTF, not from the text before.
    first.setPosition(1);
    EXPECT_TRUE(first.charFormat().font().bold());
}

// A new text opens at its start, whatever the caret's place in the text
// before: the caret before its first character, the view at its top.
TEST_F(ClipTextEditorTest, ANewTextOpensAtItsStart)
{
    // 400 lines are far more than a 400 pixel high editor can show, so a scroll value of 0 really
    // says that the view is at its top.
    QByteArray longRtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 400; ++i)
        longRtf += "line {\\b " + QByteArray::number(i) + "}\\par ";
    longRtf += "}";
    const std::optional<AttributedText> rich = AttributedText::fromRtf(longRtf);
    ASSERT_TRUE(rich);
    const AttributedText texts[] = {
        *rich, AttributedText::plain(QString(3000, u'x') + u'\n' + QStringLiteral("end"))};
    for (const AttributedText& text : texts) {
        editor.setText(AttributedText::plain(QStringLiteral("before")));
        // Puts the caret at the end of the old text, so a caret at 0 afterwards is the work of
        // setText and not just where it had been.
        QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
        editor.setText(text);
        // Lets layout and any late scrolling happen first; a view that jumps only in the next turn
        // would otherwise pass.
        QCoreApplication::processEvents();
        EXPECT_EQ(view()->textCursor().position(), 0);
        EXPECT_FALSE(view()->textCursor().hasSelection());
        EXPECT_EQ(view()->verticalScrollBar()->value(), 0);
        EXPECT_FALSE(view()->document()->isUndoAvailable());
        EXPECT_FALSE(view()->document()->isModified());
        EXPECT_FALSE(editor.isEdited());
        // Typing goes in at the start.
        QTest::keyClicks(view(), QStringLiteral("Q"));
        EXPECT_TRUE(view()->toPlainText().startsWith(QStringLiteral("Qline 0")) ||
                    view()->toPlainText().startsWith(QStringLiteral("Qxxx")));
        EXPECT_TRUE(editor.isEdited());
    }
}

TEST_F(ClipTextEditorTest, ATokenLandsAtTheCaretOrReplacesTheSelectionInOneUndo)
{
    editor.setText(AttributedText::plain(QStringLiteral("abcdefgh")));
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(5);
    view()->setTextCursor(cursor);
    // The token goes in at position 5, between "abcde" and "fgh"; the caret alone decides the
    // place, as nothing is selected.
    editor.insertToken(QStringLiteral("%d"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("abcde%dfgh"));

    cursor.setPosition(0);
    // Selects "abc", which the token replaces, leaving "de%dfgh" after it.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
    editor.insertToken(QStringLiteral("HH:mm"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("HH:mmde%dfgh"));
    // Removing the selection and inserting the token have to be one undo step. As two steps, a
    // single undo would stop at "de%dfgh", with the selected letters still gone.
    view()->undo();
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("abcde%dfgh"));
    EXPECT_TRUE(editor.isEdited());
}

TEST_F(ClipTextEditorTest, OnlyTheUsersChangesCountAsEdits)
{
    QSignalSpy edits(&editor, &ClipTextEditor::edited);
    // The misspelt word is there on purpose: where a dictionary is installed, the spelling check
    // marks it a turn of the event loop later, and the short wait lets that happen. The marking
    // must not count as an edit.
    editor.setText(AttributedText::plain(QStringLiteral("some wrods to check")));
    QTest::qWait(10);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_FALSE(editor.isEdited());

    // Formatting is an edit too.
    view()->selectAll();
    editor.formattingBar()->bold()->click();
    // The number of signals for one formatting change is left open; only that there is at least
    // one matters.
    EXPECT_GT(edits.count(), 0);
    EXPECT_TRUE(editor.isEdited());
    QTextCursor cursor(view()->document());
    cursor.setPosition(2);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    const AttributedText kept = editor.text();
    EXPECT_TRUE(kept.hasFormatting());
    EXPECT_EQ(kept.string(), QStringLiteral("some wrods to check"));
}

TEST_F(ClipTextEditorTest, TheShortcutsWorkThroughTheKeyboard)
{
    editor.setText(AttributedText::plain(QStringLiteral("one")));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_End);
    QTest::keyClicks(view(), QStringLiteral(" two"));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    // How much typing one undo takes back is left open, so the text only has to be a shorter start
    // of "one two". The single redo after it has to bring back exactly what that undo took.
    EXPECT_NE(view()->toPlainText(), QStringLiteral("one two"));
    EXPECT_TRUE(QStringLiteral("one two").startsWith(view()->toPlainText()));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("one two"));
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("one two"));
    // Ctrl+Alt+Z is not undo: the editor leaves it to the text view.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    // Fails only when the text is a shorter start of "one two", which is what an undo would leave.
    // Whatever else the text view does with the key is allowed.
    EXPECT_FALSE(QStringLiteral("one two").startsWith(view()->toPlainText()) &&
                 view()->toPlainText() != QStringLiteral("one two"));
}

// Ctrl+B, Ctrl+I and Ctrl+U turn their style on and off for the selection,
// as an edit, and the bar shows it; Tab types a tab, Ctrl+Tab leaves the
// text for the bar's first control after it in the window's order.
TEST_F(ClipTextEditorTest, CtrlBIUStyleTheSelectionAndCtrlTabLeavesTheText)
{
    QSignalSpy edited(&editor, &ClipTextEditor::edited);
    editor.setText(AttributedText::plain(QStringLiteral("one two")));
    editor.activateWindow();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_U, Qt::ControlModifier);
    QTextCursor first(view()->document());
    // Moves past the first character, since charFormat() reads the one before the cursor; at
    // position 0 there is none.
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(first.charFormat().font().bold());
    EXPECT_TRUE(first.charFormat().font().italic());
    EXPECT_TRUE(first.charFormat().font().underline());
    EXPECT_TRUE(editor.formattingBar()->bold()->isChecked());
    EXPECT_TRUE(editor.formattingBar()->underline()->isChecked());
    EXPECT_TRUE(editor.isEdited());
    EXPECT_FALSE(edited.isEmpty());
    // The selection is still there after the first three shortcuts, so the same key now takes the
    // bold off again, in the text and on the bar.
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    first = QTextCursor(view()->document());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_FALSE(first.charFormat().font().bold());
    EXPECT_FALSE(editor.formattingBar()->bold()->isChecked());

    // Drops the selection first: with the whole text still selected, the Tab would replace it
    // instead of adding to its end.
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_TRUE(view()->toPlainText().endsWith(QLatin1Char('\t')));
    EXPECT_EQ(editor.focusWidget(), view());
    QTest::keyClick(view(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(editor.focusWidget(), view());
    EXPECT_TRUE(view()->toPlainText().endsWith(QLatin1Char('\t')));
    // Together with the check above, this shows that Ctrl+Tab moved the focus without typing a
    // second tab.
    EXPECT_FALSE(view()->toPlainText().endsWith(QStringLiteral("\t\t")));
}

TEST_F(ClipTextEditorTest, MisspeltWordsAreUnderlinedWhenADictionaryIsInstalled)
{
    // Dictionaries belong to the machine, not to the program, so without one the test is skipped
    // rather than failed.
    if (!editor.spellChecker()->hasDictionary())
        GTEST_SKIP() << "no hunspell dictionary";
    EXPECT_TRUE(editor.spellChecker()->isCorrect(QStringLiteral("words")));
    EXPECT_FALSE(editor.spellChecker()->isCorrect(QStringLiteral("wrods")));
    editor.setText(AttributedText::plain(QStringLiteral("some wrods here")));
    const auto underlined = [this] {
        // The marks are looked for in the block's layout, where a syntax highlighter puts its
        // formats; they aren't part of the document's own character formats, so the clip's text
        // and formatting stay free of them.
        const QTextLayout* layout = view()->document()->firstBlock().layout();
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            // "some " takes positions 0 to 4, so "wrods" starts at 5 and is 5 long.
            if (range.start == 5 && range.length == 5 &&
                range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return true;
        }
        return false;
    };
    // The text is checked one turn of the event loop after it is set.
    EXPECT_TRUE(QTest::qWaitFor(underlined));
    // "some" and "here" are words.
    EXPECT_EQ(view()->document()->firstBlock().layout()->formats().size(), 1);
}

TEST_F(ClipTextEditorTest, TheBackgroundFollowsTheStyle)
{
    editor.setDarkMode(false);
    EXPECT_EQ(view()->palette().color(QPalette::Base), QColor(Qt::white));
    editor.setDarkMode(true);
    // In the dark style the base is fully transparent, so what lies behind the text view gives the
    // background.
    EXPECT_EQ(view()->palette().color(QPalette::Base).alpha(), 0);
    // A new editor starts in the light style.
    ClipTextEditor fresh;
    EXPECT_EQ(fresh.textView()->palette().color(QPalette::Base), QColor(Qt::white));
}

// The start of a text too large to edit shows under a line that says so and
// takes no typing, no formatting and no token; a whole text after it is
// edited again. The host's own read-only switch outlives both.
TEST_F(ClipTextEditorTest, AStartShownInPartIsReadOnlyUnderItsLine)
{
    // Exactly as many characters as the notice below names.
    const QString start(100 * 1000, QLatin1Char('s'));
    editor.setTextPart(start);
    EXPECT_TRUE(editor.showsPart());
    EXPECT_EQ(view()->toPlainText(), start);
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_FALSE(editor.formattingBar()->isEnabled());
    // The notice is reached through a pointer, so it has to be there before its text and
    // visibility are read.
    ASSERT_TRUE(editor.partNotice());
    EXPECT_TRUE(editor.partNotice()->isVisible());
    EXPECT_EQ(editor.partNotice()->text(),
              QStringLiteral(
                  "This clip is too large to edit here: the first 100,000 characters are shown."));
    view()->setFocus();
    QTest::keyClicks(view(), QStringLiteral("typed"));
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    // A token comes from a call, not a key. A read-only QTextEdit stops the user's input but not
    // changes made through a cursor, so the editor has to refuse the token itself.
    editor.insertToken(QStringLiteral("%yyyy"));
    EXPECT_EQ(view()->toPlainText(), start);
    EXPECT_FALSE(editor.isEdited());
    EXPECT_EQ(editor.text().string(), start);

    editor.setText(AttributedText::plain(QStringLiteral("whole")));
    EXPECT_FALSE(editor.showsPart());
    // The whole text has to undo all that the part brought: the read-only view, the disabled bar
    // and the visible notice.
    EXPECT_FALSE(view()->isReadOnly());
    EXPECT_TRUE(editor.formattingBar()->isEnabled());
    EXPECT_FALSE(editor.partNotice()->isVisible());

    // The host's switch is set before the part comes, so the whole text that ends the part meets
    // two reasons for read-only and may lift only its own. Keeping a single flag for both would
    // make the view editable here.
    editor.setReadOnly(true);
    editor.setTextPart(QStringLiteral("start"));
    editor.setText(AttributedText::plain(QStringLiteral("whole")));
    EXPECT_TRUE(view()->isReadOnly());
}

} // namespace
