#pragma once

// Gives one-line fields their accessible interface (AccessibleLineEdit) and
// has every field's caret and selection told after its focus (FocusFirst).
// Called once, after the QApplication is made and after the other
// interfaces are installed: a widget made of a line edit that has an
// interface of its own keeps it.
void installAccessibleFields();
