/*
 * Edits the lines of a text in a window of its own and hands the result on to be pasted. The
 * constructor builds the controls and connects the buttons to their handlers; setClipText loads a
 * text, and okPressed combines it with the two fields and the chosen mode through
 * startLineEndLineResult. The text is held twice, in m_clipText and in the view, and the
 * document's modified flag decides which of them okPressed uses. With an empty paste function
 * okPressed stops before it closes the window.
 */
#include "menus/actions/StartLineEndLineWindow.h"

#include "clipboard/text/StartLineEndLine.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/EditableText.h"
#include "foundation/utilities/FocusReturn.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

StartLineEndLineWindow::StartLineEndLineWindow(PasteText pasteText,
                                               DesktopApplications* desktopApps, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pasteText(std::move(pasteText)), m_desktopApps(desktopApps)
{
    setWindowTitle(tr("Start of Line / End of Line"));
    closeOnKeys(this, ClosingKeys::CtrlWAndEscape);
    setObjectName(QStringLiteral("StartLineEndLineWindow"));

    ClipTxt = new QPlainTextEdit(this);
    ClipTxt->setObjectName(QStringLiteral("ClipTxt"));
    // The text sits in a rounded, dark grey frame.
    ClipTxt->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #808080; border-radius: 10px; }"));
    ClipTxt->setMinimumSize(420, 220);

    startLineTextField = new QLineEdit(this);
    startLineTextField->setObjectName(QStringLiteral("startLineTextField"));
    endLineTextField = new QLineEdit(this);
    endLineTextField->setObjectName(QStringLiteral("endLineTextField"));

    addRadioButton = new QRadioButton(tr("Add"), this);
    addRadioButton->setObjectName(QStringLiteral("addRadioButton"));
    deleteRadioButton = new QRadioButton(tr("Delete"), this);
    deleteRadioButton->setObjectName(QStringLiteral("deleteRadioButton"));
    // Each button sets its own state and clears the other's.
    addRadioButton->setAutoExclusive(false);
    // With auto-exclusion off, a click on a button that is already checked unchecks it. addPressed
    // and deletePressed run after the click and check it again, so a mode stays chosen.
    deleteRadioButton->setAutoExclusive(false);
    addRadioButton->setChecked(true);
    connect(addRadioButton, &QRadioButton::clicked, this, [this] { addPressed(); });
    connect(deleteRadioButton, &QRadioButton::clicked, this, [this] { deletePressed(); });

    auto* fields = new QFormLayout;
    fields->addRow(tr("Start of line:"), startLineTextField);
    fields->addRow(tr("End of line:"), endLineTextField);
    auto* modes = new QHBoxLayout;
    modes->addWidget(addRadioButton);
    modes->addWidget(deleteRadioButton);
    modes->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            [this] { okPressed(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { cancelPressed(); });

    m_partNotice = new QLabel(this);
    m_partNotice->setObjectName(QStringLiteral("PartNotice"));
    m_partNotice->setWordWrap(true);
    m_partNotice->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_partNotice);
    layout->addWidget(ClipTxt, 1);
    layout->addLayout(fields);
    layout->addLayout(modes);
    layout->addWidget(buttons);
}

void StartLineEndLineWindow::showWindow()
{
    startLineTextField->clear();
    endLineTextField->clear();
    show();
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // The window is shown first because the size of its frame, title bar included, is
        // generally known only from then on.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    raise();
    activateWindow();
}

void StartLineEndLineWindow::setClipText(const QString& text)
{
    // Kept whole even when the view gets only the start, since okPressed works on this copy until
    // the view is edited.
    m_clipText = text;
    // A text too large to edit at ease shows its start, read-only: the lines
    // are then changed in the whole text.
    const bool whole = EditableText::fitsWhole(text);
    const QString shown = whole ? text : EditableText::shownStart(text);
    ClipTxt->setPlainText(shown);
    ClipTxt->setReadOnly(!whole);
    m_partNotice->setText(whole ? QString() : EditableText::partNotice(shown.size()));
    m_partNotice->setVisible(!whole);
    // Marks the loaded text as unedited. A flag left set would make okPressed take the view's
    // text, which for a large clip is only its start.
    ClipTxt->document()->setModified(false);
}

void StartLineEndLineWindow::addPressed()
{
    addRadioButton->setChecked(true);
    deleteRadioButton->setChecked(false);
}

void StartLineEndLineWindow::deletePressed()
{
    deleteRadioButton->setChecked(true);
    addRadioButton->setChecked(false);
}

void StartLineEndLineWindow::cancelPressed()
{
    close();
}

void StartLineEndLineWindow::okPressed()
{
    // The user cannot edit a read-only view, so a text shown in part comes from m_clipText, whole.
    // An edited text comes from the view, with plain line feeds as its line breaks.
    const QString text = ClipTxt->document()->isModified() ? ClipTxt->toPlainText() : m_clipText;
    const QString start = startLineTextField->text();
    const QString end = endLineTextField->text();
    LineEditMode mode;
    if (deleteRadioButton->isChecked())
        mode = LineEditMode::Delete;
    else if (addRadioButton->isChecked())
        mode = LineEditMode::Add;
    else
        return;
    // One filled field is enough to go on.
    if (start.isEmpty() && end.isEmpty())
        return;
    // Worked out before the window closes and captured by value below, so the delayed paste does
    // not depend on the fields, which showWindow clears.
    const QString result = startLineEndLineResult(text, start, end, mode);
    if (!m_pasteText)
        return;
    if (m_desktopApps) {
        // Closing comes first, since the focus can only go back once this window gives it up.
        close();
        // No engine to paste with: the window comes back with its text.
        pasteWhenFocusIsBack(*m_desktopApps, this, [this, result] {
            if (!m_pasteText(result))
                show();
        });
        return;
    }
    // Without the workspace the paste runs at once, while the window is still open; a false answer
    // leaves it there with its fields as they were.
    if (!m_pasteText(result))
        return;
    close();
}
