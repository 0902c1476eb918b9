/*
 * Chooses the listing order from the setting and the set's name, sorts records in place by it, and
 * writes each id as the decimal text of a record's place plus a starting number.
 */
#include "clipmanager/model/ClipOrders.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipOrdering.h"

#include <algorithm>

ClipListOrder clipListOrder(const QString& sortMenu, const QString& clipSetName)
{
    if (clipSetName == ClipSetName::History)
        return ClipListOrder::newestFirst;
    if (sortMenu == SortMenuValue::SortAlphabetically)
        return ClipListOrder::alphabetical;
    if (sortMenu == SortMenuValue::SortByPosition)
        return ClipListOrder::position;
    return ClipListOrder::newestFirst;
}

void sortClips(QList<ManagerClip>& clips, ClipListOrder order, qint64 firstId)
{
    switch (order) {
    // Returning here also skips the numbering below: the clips keep the ids they came with, and
    // firstId goes unused.
    case ClipListOrder::newestFirst:
        return;
    case ClipListOrder::alphabetical:
        std::stable_sort(clips.begin(), clips.end(), ManagerClip::alphabeticalOrder);
        break;
    case ClipListOrder::position:
        std::stable_sort(clips.begin(), clips.end(),
                         [](const ManagerClip& a, const ManagerClip& b) {
                             return comesBeforeByPosition(ClipSortKey{QString(), a.dragSortOrder},
                                                          ClipSortKey{QString(), b.dragSortOrder});
                         });
        break;
    }
    for (qsizetype i = 0; i < clips.size(); ++i)
        clips[i].id = QString::number(firstId + i);
}

void renumberClips(QList<ManagerClip>& clips, qsizetype from, qint64 offset)
{
    // The id comes from the place in the whole list, not from the distance to `from`: with from 2
    // and offset 100, the third clip gets "102".
    for (qsizetype i = from; i < clips.size(); ++i)
        clips[i].id = QString::number(offset + i);
}
