#pragma once

#include <QString>

class Alert;
class QWidget;

// The modal alerts of the program, each shown after the application has been
// brought to the front; they return when the user has answered. `window` is
// the window the alert concerns (the focus goes back to it); without one the
// alert belongs to the window of ours in front.

// A warning with a title, a text and one "OK" button.
void showAlert(Alert& alert, const QString& title, const QString& text, QWidget* window = nullptr);
// A message without a title of its own, one "OK" button.
void showMessageAlert(Alert& alert, const QString& text, QWidget* window = nullptr);
// A message that reports a success (informational, not a warning), one "OK"
// button; `title` may be empty.
void showSuccessAlert(Alert& alert, const QString& title, const QString& text,
                      QWidget* window = nullptr);
// A warning with two buttons; true exactly when the first button was chosen.
bool showConfirmAlert(Alert& alert, const QString& title, const QString& text,
                      const QString& firstButton, const QString& secondButton,
                      QWidget* window = nullptr);
