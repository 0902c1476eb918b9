#pragma once

#include <QList>

class QComboBox;

// The pop-ups of the two store limits: one item per value offered, the
// value as the item's data. The store's caps are the largest values.
QList<int> clipSetLimitValues();
QList<int> clipsLimitValues();

void fillLimitPopUp(QComboBox* popUp, const QList<int>& values);
// Selects the item of that value; a value below 1 (unset) selects 50. A
// value the pop-up doesn't offer but the store allows gets an item of its
// own, so the pop-up never shows another value than the one in force.
void selectLimit(QComboBox* popUp, qint64 value, int cap);
// The selected item's value; 0 when nothing is selected.
int selectedLimit(const QComboBox* popUp);
