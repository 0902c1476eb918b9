#pragma once

#include "clipmanager/editor/EditorShortcuts.h"
#include "menus/records/AttributedText.h"

#include <QTextEdit>
#include <QWidget>

class FormattingBar;
class QLabel;
class SpellHighlighter;

// The text view of the clip text editor: the editing shortcuts of
// editorShortcut() and the formatting keys of formattingShortcut() are
// handled here, everything else by QTextEdit. Tab types a tab; Ctrl+Tab
// (Ctrl+Shift+Tab) goes on to the next (previous) control of the window.
class ClipTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ClipTextView(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void toggleStyle(TextStyle style);
};

// The rich text editor of a clip: a formatting bar over a text view with
// continuous spell checking. The host hands it a text with setText() and
// hears of the user's edits through edited(); the text itself is read with
// text() when it is needed, so typing in a long text costs no conversion.
// A text equal to what the editor last took or gave keeps the selection and
// the undo history. A token lands at the caret or replaces the selection in
// one undo step. A text too large to edit at ease is given as its start
// (setTextPart()), which shows read-only under a line that says so.
class ClipTextEditor : public QWidget {
    Q_OBJECT
public:
    // Texts longer than this are edited without spell checking.
    static constexpr int kMaxSpellCheckedCharacters = 50000;

    explicit ClipTextEditor(QWidget* parent = nullptr);

    // Shows the text unless it is what the editor already holds.
    void setText(const AttributedText& text);
    // Shows the start of a text too large to edit here (EditableText),
    // read-only, under the line EditableText::partNotice(); setText() makes
    // the editor editable again. text() then gives that start, unchanged.
    void setTextPart(const QString& start);
    bool showsPart() const { return m_part; }
    // The text as edited, with its formatting.
    AttributedText text();
    // Whether the user changed the text since it was set.
    bool isEdited() const { return m_edited; }

    // Puts the token in place of the selection (at the caret when nothing is
    // selected) as one undoable edit.
    void insertToken(const QString& token);
    // Takes the keyboard focus (once the window can give it).
    void takeFocus();
    // White background in the light style, the window's own in the dark.
    void setDarkMode(bool dark);
    void setReadOnly(bool readOnly);

    ClipTextView* textView() const { return m_view; }
    FormattingBar* formattingBar() const { return m_bar; }
    // The line over the text that tells it is shown in part (hidden
    // otherwise).
    QLabel* partNotice() const { return m_notice; }
    SpellHighlighter* spellChecker() const { return m_spell; }

Q_SIGNALS:
    // The user changed the text (typing, a paste, a token, formatting, undo).
    void edited();

private:
    void onContentsChanged();
    // Puts the text into the document as set, not as an edit.
    void load(const AttributedText& text);
    void applyReadOnly();

    ClipTextView* m_view;
    FormattingBar* m_bar;
    QLabel* m_notice;
    SpellHighlighter* m_spell;
    bool m_readOnly = false;
    bool m_part = false;
    // The text as last set, or as last read after an edit.
    AttributedText m_shown;
    bool m_edited = false;
    bool m_dirtySinceRead = false;
    bool m_setting = false;
};
