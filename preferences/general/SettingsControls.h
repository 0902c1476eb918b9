#pragma once

#include <QString>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLabel;
class Settings;

// How the General pane's controls store and show their settings. A check box
// (or a radio button with a key of its own) stores its state as a boolean,
// the type the first run wrote, however it was ticked; a key set as a
// consequence of another control stores a boolean too. A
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
