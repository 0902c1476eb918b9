#pragma once

#include "clipmanager/model/ManagerClip.h"

#include <QList>
#include <QString>

// The orders of a clip set's loaded clips in the clip manager, after the
// setting "SortMenu". "History" is always listed newest first.
enum class ClipListOrder {
    newestFirst,  // as the clips were loaded (any other "SortMenu" value)
    alphabetical, // "SortAlphabetically"
    position,     // "SortByPosition": the clip placed last first
};

ClipListOrder clipListOrder(const QString& sortMenu, const QString& clipSetName);

// Sorts the clips in place, keeping the order of clips that compare alike;
// after an alphabetical or position sort their ids follow their new places,
// the first one firstId.
void sortClips(QList<ManagerClip>& clips, ClipListOrder order, qint64 firstId);

// Gives every clip from position `from` on the id of its position, shifted
// by offset.
void renumberClips(QList<ManagerClip>& clips, qsizetype from = 0, qint64 offset = 0);
