#include "clipmanager/model/ClipOrders.h"

#include "app/status/MenuOrderings.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <algorithm>

ClipListOrder clipListOrder(const QString& sortMenu, const QString& clipsetName)
{
    if (clipsetName == ClipSetName::History)
        return ClipListOrder::newestFirst;
    if (sortMenu == SortMenuValue::SortAlphabetically)
        return ClipListOrder::alphabetical;
    if (sortMenu == SortMenuValue::SortByPosition)
        return ClipListOrder::position;
    return ClipListOrder::newestFirst;
}

void sortClips(QList<CMClip>& clips, ClipListOrder order, qint64 firstId)
{
    switch (order) {
    case ClipListOrder::newestFirst:
        return;
    case ClipListOrder::alphabetical:
        std::stable_sort(clips.begin(), clips.end(), CMClip::alphabeticalOrder);
        break;
    case ClipListOrder::position:
        std::stable_sort(clips.begin(), clips.end(), [](const CMClip& a, const CMClip& b) {
            return comesBeforeByPosition(MenuRowKey{QString(), a.dragSortOrder},
                                         MenuRowKey{QString(), b.dragSortOrder});
        });
        break;
    }
    for (qsizetype i = 0; i < clips.size(); ++i)
        clips[i].id = QString::number(firstId + i);
}

void renumberClips(QList<CMClip>& clips, qsizetype from, qint64 offset)
{
    for (qsizetype i = from; i < clips.size(); ++i)
        clips[i].id = QString::number(offset + i);
}
