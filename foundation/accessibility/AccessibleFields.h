#pragma once

// Gives one-line fields their accessible interface (AccessibleLineEdit).
// Called once, after the QApplication is made and after the other
// interfaces are installed: a widget made of a line edit that has an
// interface of its own keeps it.
void installAccessibleFields();
