#pragma once

#include <QColor>

class QAbstractButton;

// The two button styles of the clip manager. Each sets the label's colour
// and a background of exactly the label's size, and changes at once while
// the button is pressed; neither adds space, a border, a font or an
// animation, nor looks at whether the button is enabled.

// Small image buttons: white on clear, grey on white while pressed. A label
// with a colour of its own (labelColour valid) keeps it in both states.
void applyBlueButtonStyle(QAbstractButton* button, const QColor& labelColour = QColor());
// Text buttons: white on blue with rounded corners (radius 5), black on
// white while pressed.
void applyToggleButtonStyle(QAbstractButton* button);
