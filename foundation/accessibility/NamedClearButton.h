#pragma once

class QLineEdit;

// Gives the field its clear button (the toolkit's ✕ at its end, shown while
// the field holds text), named "Clear" for a screen reader and in its tool
// tip: the toolkit's own has an icon and no name.
void enableNamedClearButton(QLineEdit* field);
