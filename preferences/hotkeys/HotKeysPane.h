#pragma once

#include "app/hotkeys/ShellHotKeys.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <array>

class KeyComboRecorder;
class PaneHeader;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The Hot Keys pane: a recorder for each of the seven recorded hot keys, the
// copy-menu and paste-menu choice groups, where the clip browser opens, the
// Ctrl+Alt+V toggle and the clip-append hot key. Every change is stored and
// reaches the running hot keys at once through the shell's hot keys; a
// combination the system refuses is shown beside its recorder, and the old
// one stays armed and stored. Without the shell (hotKeys null) the pane only
// stores its settings.
class HotKeysPane : public PreferencesPane {
    Q_OBJECT
public:
    static constexpr int kRecorders = 7;

    HotKeysPane(const PreferencesServices& services, ShellHotKeys* hotKeys,
                QWidget* parent = nullptr);
    ~HotKeysPane() override;

    void prepareToShow() override;

    // In the order of ShellHotKeys::Recorded.
    KeyComboRecorder* recorder(ShellHotKeys::Recorded which) const
    {
        return m_recorders[size_t(which)];
    }
    QRadioButton* choiceButton(ShellHotKeys::MenuGroup group, int row) const;
    // Why the group's chosen hot key isn't armed; empty while it is.
    QString choiceProblem(ShellHotKeys::MenuGroup group) const;
    QComboBox* sidePopUp(int which) const { return m_sides[size_t(which)]; }
    QCheckBox* touchSideBox() const { return m_touchSide; }
    QCheckBox* commandToggleBox() const { return m_commandToggle; }
    QCheckBox* appendBox() const { return m_append; }
    PaneHeader& header() const { return *m_header; }

private:
    QWidget* buildRecorders();
    QWidget* buildChoiceGroup(ShellHotKeys::MenuGroup group, const QString& title);
    QWidget* buildBrowserAndKeys();

    void recorderChanged(ShellHotKeys::Recorded which, const KeyCombo& combo);
    void recorderCleared(ShellHotKeys::Recorded which);
    void showRecorders();
    void choiceTapped(ShellHotKeys::MenuGroup group, int row);
    void showChoices(ShellHotKeys::MenuGroup group);
    void showChoiceProblem(ShellHotKeys::MenuGroup group);
    void sideChosen(int which);
    void appendTapped();

    PreferencesServices m_services;
    ShellHotKeys* m_hotKeys;
    PaneHeader* m_header = nullptr;
    std::array<KeyComboRecorder*, kRecorders> m_recorders{};
    std::array<std::array<QRadioButton*, 5>, 2> m_choices{};
    std::array<QLabel*, 2> m_choiceProblems{};
    std::array<QComboBox*, 2> m_sides{};
    QCheckBox* m_touchSide = nullptr;
    QCheckBox* m_commandToggle = nullptr;
    QCheckBox* m_append = nullptr;
};
