#pragma once

#include <QString>

class Alert;

// The modal alerts of the program, each shown after the application has been
// brought to the front; they return when the user has answered.

// A warning with a title, a text and one "OK" button.
void showAlert(Alert& alert, const QString& title, const QString& text);
// A message without a title line, one "OK" button.
void showMessageAlert(Alert& alert, const QString& text);
// A warning with two buttons; true exactly when the first button was chosen.
bool showConfirmAlert(Alert& alert, const QString& title, const QString& text,
                      const QString& firstButton, const QString& secondButton);
