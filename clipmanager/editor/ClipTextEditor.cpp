#include "clipmanager/editor/ClipTextEditor.h"

#include "clipmanager/editor/EditorShortcuts.h"
#include "clipmanager/editor/FormattingBar.h"
#include "clipmanager/editor/SpellHighlighter.h"
#include "foundation/utilities/EditableText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

ClipTextView::ClipTextView(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("ClipTextView"));
    setAccessibleName(QStringLiteral("Clip text"));
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
}

bool ClipTextView::event(QEvent* event)
{
    // Our shortcuts come before any window shortcut on the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (editorShortcut(key->modifiers(), key->key()) ||
            formattingShortcut(key->modifiers(), key->key())) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void ClipTextView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab leaves the text, where Tab types a tab.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if ((held & Qt::ControlModifier) && !(held & (Qt::AltModifier | Qt::MetaModifier)) &&
        (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool forward = event->key() == Qt::Key_Tab && !(held & Qt::ShiftModifier);
        // The text view's own answer keeps the keyboard in the text.
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    if (const std::optional<TextStyle> style =
            formattingShortcut(event->modifiers(), event->key())) {
        if (!isReadOnly())
            toggleStyle(*style);
        event->accept();
        return;
    }
    const std::optional<EditorAction> action = editorShortcut(event->modifiers(), event->key());
    if (!action) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    switch (*action) {
    case EditorAction::cut:
        if (!isReadOnly())
            cut();
        break;
    case EditorAction::copy:
        copy();
        break;
    case EditorAction::paste:
        if (!isReadOnly())
            paste();
        break;
    case EditorAction::undo:
        undo();
        break;
    case EditorAction::redo:
        redo();
        break;
    case EditorAction::selectAll:
        selectAll();
        break;
    }
    event->accept();
}

void ClipTextView::toggleStyle(TextStyle style)
{
    // On when the caret's format lacks it; the bar follows the new format.
    const QTextCharFormat now = currentCharFormat();
    QTextCharFormat format;
    switch (style) {
    case TextStyle::bold:
        format.setFontWeight(now.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        break;
    case TextStyle::italic:
        format.setFontItalic(!now.fontItalic());
        break;
    case TextStyle::underline:
        format.setFontUnderline(!now.fontUnderline());
        break;
    }
    mergeCurrentCharFormat(format);
}

ClipTextEditor::ClipTextEditor(QWidget* parent)
    : QWidget(parent), m_view(new ClipTextView(this)), m_bar(new FormattingBar(m_view, this)),
      m_notice(new QLabel(this)), m_spell(new SpellHighlighter(m_view->document()))
{
    setObjectName(QStringLiteral("ClipTextEditor"));
    m_notice->setObjectName(QStringLiteral("PartNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(8, 4, 8, 4);
    m_notice->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_notice);
    layout->addWidget(m_view, 1);
    // Tab goes along the bar, then into the text under it.
    QWidget::setTabOrder(m_bar->lastControl(), m_view);
    connect(m_view->document(), &QTextDocument::contentsChanged, this,
            &ClipTextEditor::onContentsChanged);
    setDarkMode(false);
}

void ClipTextEditor::onContentsChanged()
{
    // The spell checker's underlines leave the document unmodified; so does
    // setting a text.
    if (m_setting || !m_view->document()->isModified())
        return;
    m_edited = true;
    m_dirtySinceRead = true;
    Q_EMIT edited();
}

void ClipTextEditor::setText(const AttributedText& text)
{
    if (!m_part && text == m_shown)
        return;
    load(text);
    m_part = false;
    m_notice->hide();
    applyReadOnly();
}

void ClipTextEditor::setTextPart(const QString& start)
{
    if (m_part && m_shown.string() == start)
        return;
    load(AttributedText::plain(start));
    m_part = true;
    m_notice->setText(EditableText::partNotice(start.size()));
    m_notice->show();
    applyReadOnly();
}

void ClipTextEditor::load(const AttributedText& text)
{
    m_setting = true;
    const bool spell = text.string().size() <= kMaxSpellCheckedCharacters;
    // Formats are applied once, after the text is in.
    m_spell->setDocument(nullptr);
    // Loading is not an edit: nothing of it goes on the undo stack.
    QTextDocument* document = m_view->document();
    document->setUndoRedoEnabled(false);
    // One edit: the layout sees the new text once, at its end, and lays out
    // first what is shown. The view's cursor goes back to the start inside
    // the edit; after it, moving the cursor from the end of the new text
    // would lay the whole text out at once.
    QTextCursor edit(document);
    edit.beginEditBlock();
    text.toDocument(document);
    m_view->setTextCursor(QTextCursor(document));
    edit.endEditBlock();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    if (spell)
        m_spell->setDocument(m_view->document());
    m_setting = false;
    m_shown = text;
    m_edited = false;
    m_dirtySinceRead = false;
}

AttributedText ClipTextEditor::text()
{
    if (m_dirtySinceRead) {
        m_shown = AttributedText::fromDocument(*m_view->document());
        m_dirtySinceRead = false;
    }
    return m_shown;
}

void ClipTextEditor::insertToken(const QString& token)
{
    if (token.isEmpty() || m_view->isReadOnly())
        return;
    QTextCursor cursor = m_view->textCursor();
    cursor.beginEditBlock();
    cursor.insertText(token);
    cursor.endEditBlock();
    m_view->setTextCursor(cursor);
}

void ClipTextEditor::takeFocus()
{
    QPointer<ClipTextView> view(m_view);
    QTimer::singleShot(0, this, [view] {
        if (view)
            view->setFocus(Qt::OtherFocusReason);
    });
}

void ClipTextEditor::setDarkMode(bool dark)
{
    QPalette palette = m_view->palette();
    if (dark) {
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    } else {
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
    }
    m_view->setPalette(palette);
    m_view->viewport()->setAutoFillBackground(!dark);
    m_view->setProperty("darkMode", dark);
}

void ClipTextEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void ClipTextEditor::applyReadOnly()
{
    const bool readOnly = m_readOnly || m_part;
    m_view->setReadOnly(readOnly);
    m_bar->setEnabled(!readOnly);
}
