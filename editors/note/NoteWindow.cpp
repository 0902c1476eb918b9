/*
 * Builds a note window, lays it out, and turns its keys and title bar signals into actions. open()
 * makes the window and the constructor wires the title bar's close, save and settings signals to
 * it; resizeEvent() keeps both children in place afterwards. Keys for the text area pass through
 * eventFilter() first, which runs the note's own shortcuts. saveNote() reads the plain text, asks,
 * and hands it to the copyText service, while an unset service costs only a console line.
 */
#include "editors/note/NoteWindow.h"

#include "editors/note/NoteShortcuts.h"
#include "editors/note/NoteTitleBar.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/WindowPlacement.h"
#include "platform/core/Alert.h"
#include "platform/dates/DateFormatter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextEdit>

// The services are kept as a copy, but the alert inside is still a reference, so the Alert must
// outlive each open note.
NoteWindow::NoteWindow(const NoteWindowServices& services, const QDateTime& openedAt)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(services), m_textView(new QTextEdit(this)), m_titleBar(nullptr)
{
    setObjectName(QStringLiteral("JotletNoteWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = titleFor(openedAt);
    setWindowTitle(title);
    closeOnKeys(this, ClosingKeys::CtrlW);
    setMinimumSize(100, 50);
    // Still hidden here, so Qt holds the resize event back until the window is shown;
    // resizeEvent() uses m_titleBar, which is null until further down.
    resize(kWidth, kHeight);

    m_textView->setObjectName(QStringLiteral("noteTextView"));
    m_textView->setAccessibleName(QStringLiteral("Note"));
    QFont font = QApplication::font();
    font.setPixelSize(13);
    m_textView->setFont(font);
    m_textView->setAcceptRichText(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    // The window's yellow shows through the text area.
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; color: black; }"));
    m_textView->installEventFilter(this);

    // Made after the text view, whose pointer it takes, and given the window's own title so that
    // both read the same.
    m_titleBar = new NoteTitleBar(title, m_textView, this);
    connect(m_titleBar, &NoteTitleBar::closeWindow, this, &QWidget::close);
    connect(m_titleBar, &NoteTitleBar::saveNote, this, &NoteWindow::saveNote);
    connect(m_titleBar, &NoteTitleBar::openSettings, this, &NoteWindow::openSettings);
    m_titleBar->setGeometry(0, 0, kWidth, NoteTitleBar::kHeight);
    m_textView->setGeometry(5, NoteTitleBar::kHeight, kWidth - 5, kHeight - NoteTitleBar::kHeight);
}

QString NoteWindow::titleFor(const QDateTime& instant)
{
    return QString(kTitlePrefix) + DateFormatter(QString(kTitleDatePattern)).format(instant);
}

NoteWindow* NoteWindow::open(const NoteWindowServices& services)
{
    // No one has to delete the note: closing it does, so the returned pointer is good only until
    // then.
    auto* note = new NoteWindow(services);
    centerOnScreen(note);
    note->show();
    note->raise();
    note->activateWindow();
    note->m_textView->setFocus(Qt::OtherFocusReason);
    return note;
}

void NoteWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1.0, 0.97, 0.55, 1.0));
}

void NoteWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The title bar keeps to the top at its height; the text takes the rest.
    m_titleBar->setGeometry(0, 0, width(), NoteTitleBar::kHeight);
    // At the minimum size of 100 by 50 the text gets 95 by 35; qMax keeps the size from going
    // negative.
    m_textView->setGeometry(5, NoteTitleBar::kHeight, qMax(0, width() - 5),
                            qMax(0, height() - NoteTitleBar::kHeight));
}

bool NoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textView &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab types a tab in the note; Ctrl+Tab (Ctrl+Shift+Tab) goes on to
        // the title bar's buttons.
        if (event->type() == QEvent::KeyPress && (key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Only Tab without Shift moves forward; Backtab, or Tab with Shift, makes the argument
            // false and moves back.
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        const std::optional<EditorAction> action = noteShortcut(key->modifiers(), key->key());
        if (action) {
            // Accepting the ShortcutOverride makes Qt send the keys on as a KeyPress instead of
            // firing a shortcut elsewhere; the action runs on that KeyPress, so once per press.
            event->accept();
            if (event->type() == QEvent::ShortcutOverride)
                return true;
            switch (*action) {
            case EditorAction::cut:
                m_textView->cut();
                break;
            case EditorAction::copy:
                m_textView->copy();
                break;
            case EditorAction::paste:
                m_textView->paste();
                break;
            case EditorAction::undo:
                m_textView->undo();
                break;
            case EditorAction::redo:
                m_textView->redo();
                break;
            case EditorAction::selectAll:
                m_textView->selectAll();
                break;
            }
            // Handled, whether or not there was anything to act on.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteWindow::saveNote()
{
    // Taken before the question, so the copy holds the note as it stood when saving began. Only
    // truly empty text is refused; a note of spaces goes on.
    const QString text = m_textView->toPlainText();
    if (text.isEmpty()) {
        AlertRequest empty{QStringLiteral("Error"),
                           QStringLiteral("Unable to save because the text is empty."),
                           {},
                           AlertStyle::Warning,
                           {}};
        empty.window = this;
        m_services.alert.run(empty);
        return;
    }
    // The title bar holds the short question, the box the whole of it.
    AlertRequest confirm;
    confirm.messageText = QString::fromUtf8(kSaveQuestionTitle);
    confirm.informativeText = QString::fromUtf8(kSaveQuestion);
    confirm.window = this;
    confirm.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    confirm.style = AlertStyle::Warning;
    confirm.suppressionKey = QString(kConfirmKey);
    confirm.suppressionTitle = QStringLiteral("To never see this alert again click the checkbox");
    const int answer = m_services.alert.run(confirm);
    // OK is the first button, answer 0; a suppressed question counts as a yes too. With any other
    // answer the clipboard is left alone.
    if (answer != 0 && answer != Alert::kSuppressed)
        return;
    if (!m_services.copyText) {
        qWarning("The note can't be saved: no clipboard");
        return;
    }
    m_services.copyText(text);
}

void NoteWindow::openSettings()
{
    if (!m_services.openSettings) {
        qWarning("The preferences window is not available");
        return;
    }
    m_services.openSettings();
}
