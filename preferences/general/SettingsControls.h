#pragma once

#include <QString>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLabel;
class Settings;

// How the General pane's controls store and show their settings. A check box
// stores its state as the number 1 or 0; keys set as a consequence of
// another control store booleans; every reader reads them as booleans. A
// pop-up stores the title of its selected item, and removes the key when
// none is selected. Showing a value never runs a control's action.

void storeState(Settings& settings, const QString& key, const QAbstractButton* button);
void showState(QAbstractButton* button, bool on);
void showBool(QAbstractButton* button, const Settings& settings, const QString& key);

// Sets a slider without running its action.
void showValue(QAbstractSlider* slider, int value);

// The selected item's title; a null string when nothing is selected.
QString selectedTitle(const QComboBox* popUp);
// Selects the item with that title; nothing is selected when none has it.
void selectTitle(QComboBox* popUp, const QString& title);
void storeSelectedTitle(Settings& settings, const QString& key, const QComboBox* popUp);

// A label's text colour: the normal one, or the greyed placeholder colour.
void showEnabledLabel(QLabel* label, bool enabled);
