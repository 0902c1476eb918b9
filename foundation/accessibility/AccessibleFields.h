#pragma once

// Gives one-line fields their accessible interface (AccessibleLineEdit), has
// every field's caret and selection told after its focus (FocusFirst), and
// a key a field's validator refuses refused before it changes anything
// (RefusedKeyFilter).
// Called once, after the QApplication is made and after the other
// interfaces are installed: a widget made of a line edit that has an
// interface of its own keeps it.
void installAccessibleFields();
