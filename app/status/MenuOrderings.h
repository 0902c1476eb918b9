#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class ClipsDB;
class Clipsets;

// The orders of the status menus. Each is a stable sort in place.

// "History" first, "Favorites" second, every other set in its given order
// (names compared exactly).
void sortClipsetsForMenu(std::vector<Clipsets>& clipsets);
// Latest creation date first.
void sortClipsNewestFirst(std::vector<ClipsDB>& clips);

// What a menu row is sorted by.
struct MenuRowKey {
    QString clipTitle;
    QDateTime dragSortOrder;
};
// By title, lower-cased without a locale, compared by Unicode value with
// canonically equivalent spellings equal.
bool comesBeforeAlphabetically(const MenuRowKey& a, const MenuRowKey& b);
// Latest manual position first.
bool comesBeforeByPosition(const MenuRowKey& a, const MenuRowKey& b);

template <typename Row, typename KeyOf>
void sortMenuItemsAlphabetically(std::vector<Row>& rows, KeyOf keyOf);
template <typename Row, typename KeyOf>
void sortMenuItemsByPosition(std::vector<Row>& rows, KeyOf keyOf);

#include <algorithm>

template <typename Row, typename KeyOf>
void sortMenuItemsAlphabetically(std::vector<Row>& rows, KeyOf keyOf)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return comesBeforeAlphabetically(keyOf(a), keyOf(b));
    });
}

template <typename Row, typename KeyOf>
void sortMenuItemsByPosition(std::vector<Row>& rows, KeyOf keyOf)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return comesBeforeByPosition(keyOf(a), keyOf(b));
    });
}
