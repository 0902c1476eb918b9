/*
 * Holds what the clip editor windows share: loading a clip's text into the editor, resetting it,
 * and turning the edited text into a new clip dictionary. The clip has to be set before
 * showWindow(), which reads it. Nothing here changes the clip: editedDictionary() returns a new
 * dictionary, and storing it is left to the caller. Problems appear in a label below the text.
 */
#include "editors/clipeditor/ClipEditorBase.h"

#include "clipmanager/editor/ClipTextEditor.h"
#include "editors/clipeditor/ClipTextWriteBack.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/EditableText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

ClipEditorBase::ClipEditorBase(ClipWriter& store, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store), m_editor(new ClipTextEditor(this)),
      m_resetBtn(new QPushButton(QStringLiteral("Reset"), this)),
      m_saveBtn(new QPushButton(QStringLiteral("Save"), this)), m_problem(new QLabel(this)),
      m_buttons(new QHBoxLayout)
{
    setWindowTitle(title);
    closeOnKeys(this, ClosingKeys::CtrlW);
    m_resetBtn->setObjectName(QStringLiteral("resetBtn"));
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_problem->setObjectName(QStringLiteral("problemLabel"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_problem->hide();
    m_buttons->addWidget(m_resetBtn);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_saveBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_problem);
    // The button row was made without a parent; adding it here gives it to the window's layout,
    // which then owns it.
    layout->addLayout(m_buttons);
    resize(520, 400);
    connect(m_resetBtn, &QPushButton::clicked, this, &ClipEditorBase::resetBtnTapped);
}

QString ClipEditorBase::editedText() const
{
    return ClipTextWriteBack::plainString(*m_editor->textView()->document());
}

// An empty text hides the label, so the same call also clears an earlier problem.
void ClipEditorBase::showProblem(const QString& problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void ClipEditorBase::showWindow()
{
    show();
    raise();
    activateWindow();
    // Clears what an earlier showing left, before this clip is looked at.
    showProblem(QString());
    if (!clip || !clip->clipDict)
        return;
    const ClipTextWriteBack::Loaded loaded = ClipTextWriteBack::load(*clip->clipDict);
    // A text too large to edit here shows its start, under the editor's
    // line that says so.
    if (loaded.part) {
        m_editor->setTextPart(loaded.plain.value_or(QString()));
        return;
    }
    if (!loaded.editable()) {
        qWarning().noquote() << QStringLiteral("Clip editor: ") + loaded.problem;
        // Emptied, so that the text of a clip shown before does not stay above this clip's
        // problem.
        m_editor->setText(AttributedText());
        showProblem(loaded.problem);
        return;
    }
    // Both: the plain text shows, so the rich text need not be laid out.
    const QString shown =
        loaded.plain ? *loaded.plain : loaded.rich.value_or(AttributedText()).string();
    // The size is checked before either form is set. For a clip with both forms the plain text is
    // measured and shown; the rich text counts only when there is no plain one. A text that does
    // not fit goes in as a part, which editedDictionary() later refuses to save.
    if (!EditableText::fitsWhole(shown))
        m_editor->setTextPart(EditableText::shownStart(shown));
    else if (loaded.plain)
        m_editor->setText(AttributedText::plain(*loaded.plain));
    else if (loaded.rich)
        m_editor->setText(*loaded.rich);
}

// Puts the stored plain text back and drops the edits and any formatting in the editor. The clip
// itself stays untouched until a save. Without a plain text, or with one too large to show whole,
// the editor keeps what it has.
void ClipEditorBase::resetBtnTapped()
{
    if (!clip || !clip->clipDict)
        return;
    const ClipTextWriteBack::Loaded loaded = ClipTextWriteBack::load(*clip->clipDict, false);
    if (loaded.editable() && loaded.plain && EditableText::fitsWhole(*loaded.plain))
        m_editor->setText(AttributedText::plain(*loaded.plain));
}

std::optional<ClipDictionary> ClipEditorBase::editedDictionary(const QString& text,
                                                               const char* otherKeyLine)
{
    if (!clip || !clip->clipDict) {
        showProblem(QStringLiteral("There is no clip to write the text into."));
        return std::nullopt;
    }
    // What is shown of a text too large to edit here is never written back.
    if (m_editor->showsPart()) {
        showProblem(QStringLiteral("This clip is too large to edit here."));
        return std::nullopt;
    }
    // The rich text is read (and checked) by the edit itself.
    const ClipTextWriteBack::Loaded loaded = ClipTextWriteBack::load(*clip->clipDict, false);
    // The clip is read again at each save, so the check applies to what it holds now and not to
    // what it held when the window opened.
    if (!loaded.editable()) {
        showProblem(loaded.problem);
        return std::nullopt;
    }
    QString problem;
    std::optional<ClipDictionary> result =
        ClipTextWriteBack::edited(*clip->clipDict, text, otherKeyLine, &problem);
    // A success clears the label; a failure leaves the reason in it and returns no dictionary, so
    // the caller has nothing to store.
    showProblem(result ? QString() : QStringLiteral("The text was not saved: ") + problem + '.');
    return result;
}
