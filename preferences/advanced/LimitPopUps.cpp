/*
 * Fills the pop-ups of the store limits and translates between a limit and its item. Lookups go by
 * the item's data, not its text.
 */
#include "preferences/advanced/LimitPopUps.h"

#include "store/controller/ClipImporter.h"
#include "store/controller/ClipSetEditor.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {
constexpr int kUnsetLimit = 50;
} // namespace

QList<int> clipSetLimitValues()
{
    return {10, 25, 50, 100, 150, 200, ClipSetEditor::kMaxClipSets};
}

QList<int> clipsLimitValues()
{
    return {10, 25, 50, 100, 200, 300, 400, ClipImporter::kMaxClipsPerSetOnImport};
}

void fillLimitPopUp(QComboBox* popUp, const QList<int>& values)
{
    popUp->clear();
    for (int value : values)
        popUp->addItem(QString::number(value), value);
}

void selectLimit(QComboBox* popUp, qint64 value, int cap)
{
    if (value < 1)
        value = kUnsetLimit;
    // Capped while still 64 bits wide, so a huge stored number can't wrap when it is narrowed to
    // int.
    value = std::min<qint64>(value, cap);
    int index = popUp->findData(int(value));
    if (index < 0) {
        // The new item goes before the first larger value, which keeps the list ascending: 75
        // among 10, 25, 50, 100 lands at index 3.
        index = 0;
        while (index < popUp->count() && popUp->itemData(index).toInt() < value)
            ++index;
        popUp->insertItem(index, QString::number(value), int(value));
    }
    const QSignalBlocker quiet(popUp);
    popUp->setCurrentIndex(index);
}

int selectedLimit(const QComboBox* popUp)
{
    return popUp->currentIndex() < 0 ? 0 : popUp->currentData().toInt();
}
