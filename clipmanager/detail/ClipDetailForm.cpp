/*
 * Builds the detail form for a clip's trigger, format, variable and position, and keeps it in step
 * with the window state. Edits go one way: a handler writes the new value into the state, and a
 * signal then asks the receiver to save, move or insert. showState() goes the other way and fills
 * the widgets from the state without setting off those handlers. Typing in the text fields changes
 * only the state; the save is requested when the focus leaves them.
 */
#include "clipmanager/detail/ClipDetailForm.h"

#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The ids of the two format buttons in their group.
constexpr int kPlainButton = 1;
constexpr int kFormattedButton = 2;

QHBoxLayout* row(QWidget* owner, int left, int top, int right, int bottom)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    return layout;
}

void setTextKeepingCaret(QLineEdit* field, const QString& text)
{
    // setText() moves the caret to the end and clears the undo history, so a field that already
    // shows the text is left alone.
    if (field->text() == text)
        return;
    // With the caret at 8 and a new text of 5 characters, the caret ends up at 5.
    const int caret = std::min(field->cursorPosition(), int(text.size()));
    field->setText(text);
    field->setCursorPosition(caret);
}

} // namespace

// Most widgets are created without a parent; they get one when the rows' layouts and the column
// take them in.
ClipDetailForm::ClipDetailForm(ClipManagerState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_enable(new QCheckBox(tr("Enable for this clip"))),
      m_title(new QLineEdit), m_trigger(new QLineEdit),
      m_space(new QCheckBox(tr("Add space after clip"))), m_variables(new QComboBox),
      m_format(new QButtonGroup(this)), m_plain(new QRadioButton(tr("Plain"))),
      m_formatted(new QRadioButton(tr("Formatted"))), m_position(new QComboBox),
      m_variablesRow(new QWidget), m_positionRow(new QWidget)
{
    setObjectName(QStringLiteral("ClipDetailForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QLabel(tr("Typed trigger"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setContentsMargins(10, 5, 10, 0);
    column->addWidget(heading);

    m_enable->setObjectName(QStringLiteral("EnableTrigger"));
    auto* enableRow = new QWidget;
    row(enableRow, 10, 5, 10, 0)->addWidget(m_enable);
    column->addWidget(enableRow);

    auto* titleRow = new QWidget;
    QHBoxLayout* titleLayout = row(titleRow, 10, 5, 10, 0);
    auto* titleLabel = new QLabel(tr("Title: "));
    // The label names the field to a screen reader.
    titleLabel->setBuddy(m_title);
    titleLayout->addWidget(titleLabel);
    m_title->setObjectName(QStringLiteral("TriggerTitle"));
    m_title->setPlaceholderText(tr("Type brief description of clip contents"));
    m_title->setFixedWidth(257);
    // A title of any length is kept whole.
    m_title->setMaxLength(std::numeric_limits<int>::max());
    titleLayout->addWidget(m_title);
    titleLayout->addStretch(1);
    column->addWidget(titleRow);

    auto* triggerRow = new QWidget;
    QHBoxLayout* triggerLayout = row(triggerRow, 10, 5, 10, 10);
    auto* triggerLabel = new QLabel(tr("Trigger: "));
    triggerLabel->setBuddy(m_trigger);
    triggerLayout->addWidget(triggerLabel);
    m_trigger->setObjectName(QStringLiteral("Trigger"));
    m_trigger->setPlaceholderText(tr("Type short unique trigger"));
    m_trigger->setFixedWidth(165);
    triggerLayout->addWidget(m_trigger);
    triggerLayout->addSpacing(10);
    m_space->setObjectName(QStringLiteral("AddSpace"));
    triggerLayout->addWidget(m_space);
    triggerLayout->addSpacing(10);
    triggerLayout->addStretch(1);
    column->addWidget(triggerRow);

    QHBoxLayout* variablesLayout = row(m_variablesRow, 3, 0, 10, 10);
    m_variables->setObjectName(QStringLiteral("VariablesMenu"));
    m_variables->setAccessibleName(tr("Variables"));
    m_variables->addItems(ClipManagerState::variablesFormat());
    m_variables->setMinimumWidth(100);
    m_variables->setMaximumWidth(130);
    variablesLayout->addWidget(m_variables);
    variablesLayout->addSpacing(10);
    m_plain->setObjectName(QStringLiteral("PlainFormat"));
    m_formatted->setObjectName(QStringLiteral("FormattedFormat"));
    // The ids are explicit, since the group would otherwise number the buttons with negative
    // values of its own and the click handler could not tell them apart.
    m_format->addButton(m_plain, kPlainButton);
    m_format->addButton(m_formatted, kFormattedButton);
    variablesLayout->addWidget(m_plain);
    variablesLayout->addWidget(m_formatted);
    variablesLayout->addStretch(1);
    column->addWidget(m_variablesRow);

    QHBoxLayout* positionLayout = row(m_positionRow, 10, 0, 10, 10);
    auto* positionLabel = new QLabel(tr("Position: "));
    positionLabel->setBuddy(m_position);
    positionLayout->addWidget(positionLabel);
    m_position->setObjectName(QStringLiteral("PositionMenu"));
    m_position->setMinimumWidth(100);
    m_position->setMaximumWidth(130);
    positionLayout->addWidget(m_position);
    positionLayout->addStretch(1);
    column->addWidget(m_positionRow);

    // Switches and the format act on every click, the value already set
    // included; the menus on every choice (QComboBox::activated).
    connect(m_enable, &QCheckBox::clicked, this, [this](bool on) {
        // The state is set before the signal, so that a save run from it reads the new value.
        m_state.setTriggerOn(on);
        Q_EMIT saveRequested();
    });
    connect(m_space, &QCheckBox::clicked, this, [this](bool on) {
        m_state.setTriggerAddsSpace(on);
        Q_EMIT saveRequested();
    });
    connect(m_format, &QButtonGroup::idClicked, this, [this](int id) {
        m_state.setTriggerFormat(id == kFormattedButton ? ClipManagerState::TriggerFormat::formatted
                                                        : ClipManagerState::TriggerFormat::plain);
        Q_EMIT saveRequested();
    });
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_state.setTriggerTitle(text); });
    // The field has no setMaxLength(): that counts UTF-16 units, while the limit counts whole
    // characters, so trimTrigger() cuts the text after each edit.
    connect(m_trigger, &QLineEdit::textEdited, this, [this](const QString&) { trimTrigger(); });
    // Editing ends when the focus leaves a field (not for a menu or another
    // window); Return alone ends nothing.
    m_title->installEventFilter(this);
    m_trigger->installEventFilter(this);
    connect(m_variables, &QComboBox::activated, this, [this](int index) {
        const QString title = m_variables->itemText(index);
        m_state.setChosenVariable(title);
        Q_EMIT variableChosen(title);
    });
    connect(m_position, &QComboBox::activated, this, [this](int index) {
        const QString position = m_position->itemData(index).toString();
        // The state takes the choice before the move is made;
        // ClipDetailActions::moveClipToPosition() sets the old position again when the choice is
        // not in the list.
        m_state.setClipId(position);
        Q_EMIT positionChosen(position);
    });
}

ClipDetailForm::~ClipDetailForm()
{
    // The fields are deleted by the base class, after this body. With the filter gone, a focus
    // lost on the way asks for no save.
    m_title->removeEventFilter(this);
    m_trigger->removeEventFilter(this);
}

bool ClipDetailForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_title || watched == m_trigger) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Q_EMIT saveRequested();
    }
    // The event is only watched, not swallowed, so the field still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

void ClipDetailForm::trimTrigger()
{
    // Typing an eleventh letter at the end cuts the text back to ten, and the caret goes from 11
    // to 10. Typed in the middle, the letter stays and the last one falls off.
    const QString limited =
        ClipDetailActions::limitedTo(m_trigger->text(), ClipDetailActions::kTriggerLength);
    // setText() doesn't emit textEdited, so this doesn't call itself again.
    setTextKeepingCaret(m_trigger, limited);
    m_state.setTrigger(limited);
}

void ClipDetailForm::showState(bool positionRow)
{
    const ClipManagerState& state = m_state;
    const std::optional<ManagerClip>& clip = state.selectedClip();
    // setChecked() emits no clicked, and setCurrentIndex() below emits no activated, so nothing
    // here requests a save.
    m_enable->setChecked(state.triggerOn());
    m_enable->setEnabled(!state.triggersSwitchedOff());
    setTextKeepingCaret(m_title, state.triggerTitle());
    // A longer stored trigger is only shown cut; the state keeps it whole until the field is
    // edited.
    setTextKeepingCaret(m_trigger, ClipDetailActions::limitedTo(state.trigger(),
                                                                ClipDetailActions::kTriggerLength));
    m_space->setChecked(state.triggerAddsSpace());
    (state.triggerFormat() == ClipManagerState::TriggerFormat::formatted ? m_formatted : m_plain)
        ->setChecked(true);
    // findText() gives -1 for a text not in the menu; the first entry is shown then.
    m_variables->setCurrentIndex(std::max(0, m_variables->findText(state.chosenVariable())));
    m_variablesRow->setVisible(!(clip && clip->category == ClipKind::Image));

    m_positionRow->setVisible(positionRow);
    if (positionRow) {
        const QSignalBlocker block(m_position);
        QStringList ids;
        if (state.selectedClipSet()) {
            for (const ManagerClip& entry : state.selectedClipSet()->clipList)
                ids << entry.id;
        }
        // The menu is refilled only when the ids differ. They are list positions, so a move inside
        // the set leaves them as they were and the menu stays.
        bool same = m_position->count() == ids.size();
        for (int i = 0; same && i < ids.size(); ++i)
            same = m_position->itemData(i).toString() == ids.at(i);
        if (!same) {
            m_position->clear();
            for (const QString& id : std::as_const(ids))
                m_position->addItem(id, id);
        }
        // A position that isn't listed gives -1, which leaves the menu without a choice.
        m_position->setCurrentIndex(m_position->findData(state.clipId()));
    }
}
