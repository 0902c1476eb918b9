/*
 * Supplies the comparisons and stable sorts that put clips, clip sets and rows in order. Clips go
 * by creation date with the id as tie-break, sets by a small rank, and rows by title or manual
 * position. Each comparison must stay a strict ordering, false for equal items, as
 * std::stable_sort requires.
 */
#include "store/model/ClipOrdering.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <algorithm>

bool newestFirst(const Clip& a, const Clip& b)
{
    const bool aDated = a.createdDate.isValid();
    const bool bDated = b.createdDate.isValid();
    // Undated clips go last here and in oldestFirst() alike, so the two orders are not mirror
    // images: a dated clip 5 precedes an undated clip 3 in both.
    if (aDated != bDated)
        return aDated;
    if (aDated && a.createdDate != b.createdDate)
        return a.createdDate > b.createdDate;
    return a.id() > b.id();
}

bool oldestFirst(const Clip& a, const Clip& b)
{
    const bool aDated = a.createdDate.isValid();
    const bool bDated = b.createdDate.isValid();
    if (aDated != bDated)
        return aDated;
    if (aDated && a.createdDate != b.createdDate)
        return a.createdDate < b.createdDate;
    return a.id() < b.id();
}

namespace {

int fixedRank(const ClipSet& set)
{
    if (set.name == ClipSetName::History)
        return 0;
    if (set.name == ClipSetName::Favorites)
        return 1;
    // Equal ranks leave the rest to the stable sort: Work, Favorites, Home, History becomes
    // History, Favorites, Work, Home.
    return 2;
}

// Lower case by the default Unicode mapping, in composed form, so that a
// precomposed letter and its decomposed spelling compare equal.
QString sortKey(const QString& title)
{
    return title.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

void sortClipSetsFixedFirst(std::vector<ClipSet>& clipSets)
{
    std::stable_sort(clipSets.begin(), clipSets.end(), [](const ClipSet& a, const ClipSet& b) {
        return fixedRank(a) < fixedRank(b);
    });
}

void sortClipsNewestFirst(std::vector<Clip>& clips)
{
    std::stable_sort(clips.begin(), clips.end(), newestFirst);
}

bool comesBeforeAlphabetically(const ClipSortKey& a, const ClipSortKey& b)
{
    // Compared by code point (UTF-16 order differs above the BMP).
    const QString left = sortKey(a.clipTitle);
    const QString right = sortKey(b.clipTitle);
    // In UTF-16 the surrogates of U+1F600 (from 0xD83D) would sort before U+FF5E; as code points
    // U+FF5E comes first.
    const auto l = left.toUcs4();
    const auto r = right.toUcs4();
    return std::lexicographical_compare(l.begin(), l.end(), r.begin(), r.end());
}

bool comesBeforeByPosition(const ClipSortKey& a, const ClipSortKey& b)
{
    // This test must come first: with two unplaced rows it gives false both ways, so they tie and
    // keep their order. Testing b first would put each before the other.
    if (!a.dragSortOrder.isValid())
        return false;
    if (!b.dragSortOrder.isValid())
        return true;
    return a.dragSortOrder > b.dragSortOrder;
}
