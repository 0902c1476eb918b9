#pragma once

#include "foundation/controls/SwitchToolButton.h"

#include <QWidget>

class QLabel;
class QToolButton;

// The row at the bottom of the detail pane: the badge switch, "Save as
// File...", the help button and the corner decoration.
class DetailToolbar : public QWidget {
    Q_OBJECT
public:
    explicit DetailToolbar(QWidget* parent = nullptr);

    // Shows the switch as on ("bottom_sidebar_open", pressed) or off
    // ("bottom_sidebar").
    void setBadgeShown(bool shown);
    QToolButton* badgeSwitch() const { return m_switch; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* helpButton() const { return m_help; }

Q_SIGNALS:
    void toggleClipInfoPressed();
    void saveClipToFilePressed();
    void openHelpPressed();

private:
    SwitchToolButton* m_switch;
    QToolButton* m_save;
    QToolButton* m_help;
    QLabel* m_decoration;
};
