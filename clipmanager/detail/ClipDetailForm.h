#pragma once

#include <QWidget>

class ClipManagerState;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The trigger form at the top of the detail pane: the heading, "Enable for
// this clip", the title and trigger fields with "Add space after clip", the
// variables menu with "Plain" / "Formatted", and the position menu. Each
// control writes its field of the window's state first and then reports the
// change; the text fields report when their editing ends (Return alone
// reports nothing). The trigger field keeps 10 characters, typed or pasted.
class ClipDetailForm : public QWidget {
    Q_OBJECT
public:
    explicit ClipDetailForm(ClipManagerState& state, QWidget* parent = nullptr);
    ~ClipDetailForm() override;

    // Shows the state: which rows are present and what the controls hold.
    // `positionRow`: "SortMenu" is "SortByPosition".
    void showState(bool positionRow);

    QCheckBox* enableSwitch() const { return m_enable; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* triggerField() const { return m_trigger; }
    QCheckBox* spaceSwitch() const { return m_space; }
    QComboBox* variablesMenu() const { return m_variables; }
    QRadioButton* plainButton() const { return m_plain; }
    QRadioButton* formattedButton() const { return m_formatted; }
    QComboBox* positionMenu() const { return m_position; }
    QWidget* variablesRow() const { return m_variablesRow; }
    QWidget* positionRow() const { return m_positionRow; }

Q_SIGNALS:
    // A switch, the format or the end of a field's editing: save the clip.
    void saveRequested();
    // A variables-menu entry was chosen (also the one already shown).
    void variableChosen(const QString& title);
    // A position was chosen.
    void positionChosen(const QString& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void trimTrigger();

    ClipManagerState& m_state;
    QCheckBox* m_enable;
    QLineEdit* m_title;
    QLineEdit* m_trigger;
    QCheckBox* m_space;
    QComboBox* m_variables;
    QButtonGroup* m_format;
    QRadioButton* m_plain;
    QRadioButton* m_formatted;
    QComboBox* m_position;
    QWidget* m_variablesRow;
    QWidget* m_positionRow;
};
