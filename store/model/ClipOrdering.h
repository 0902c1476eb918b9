#pragma once

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <vector>

class Clip;
class ClipSet;

// The two orders of clips by creation date. Both are total: clips with a
// creation date come before clips without one, and clips of the same date
// follow their place in the store (the newer row first in newestFirst).
enum class ClipOrder {
    newestFirst,
    oldestFirst,
    storeOrder, // creation order of the rows
};

// True when a goes before b, newest first (clip 0 of "History" first).
bool newestFirst(const Clip& a, const Clip& b);
// True when a goes before b, oldest first.
bool oldestFirst(const Clip& a, const Clip& b);

// The orders the menus and the clip manager list clip sets, clips and their
// rows in. Each sort is stable and in place.

// "History" first, "Favorites" second, every other set in its given order
// (names compared exactly).
void sortClipSetsFixedFirst(std::vector<ClipSet>& clipSets);
// Latest creation date first.
void sortClipsNewestFirst(std::vector<Clip>& clips);

// What a clip row is sorted by.
struct ClipSortKey {
    QString clipTitle;
    QDateTime dragSortOrder;
};
// By title, lower-cased without a locale, compared by Unicode value with
// canonically equivalent spellings equal.
bool comesBeforeAlphabetically(const ClipSortKey& a, const ClipSortKey& b);
// Latest manual position first.
bool comesBeforeByPosition(const ClipSortKey& a, const ClipSortKey& b);

// Rows sorted by the key keyOf gives each: by title, or by position.
template <typename Row, typename KeyOf>
void sortRowsAlphabetically(std::vector<Row>& rows, KeyOf keyOf)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return comesBeforeAlphabetically(keyOf(a), keyOf(b));
    });
}

template <typename Row, typename KeyOf> void sortRowsByPosition(std::vector<Row>& rows, KeyOf keyOf)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return comesBeforeByPosition(keyOf(a), keyOf(b));
    });
}
