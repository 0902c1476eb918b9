/*
 * Tells how many clips a set shows, whether more can be loaded and whether two sets are equal,
 * going by the stored count until the set is loaded.
 */
#include "clipmanager/model/ManagerClipset.h"

#include <algorithm>

bool ManagerClipset::hasMoreClips() const
{
    if (!loaded)
        return storedClipCount > 0;
    return nextClip < allClips.size();
}

// A loaded set counts its records; an unloaded one is capped at one page, so 250 stored clips with
// a pageSize of 100 give 100, and 30 give 30.
int ManagerClipset::shownClipCount() const
{
    return loaded ? int(clipList.size()) : std::min(storedClipCount, pageSize);
}

ManagerClipset ManagerClipset::sampleClipset()
{
    ManagerClipset set;
    set.id = QUuid::createUuid();
    set.createdDate = QDateTime::currentDateTime();
    set.clipsetName = QStringLiteral("Sample clipset");
    set.loaded = true;
    return set;
}

bool ManagerClipset::operator==(const ManagerClipset& other) const
{
    if (id != other.id || createdDate != other.createdDate || clipsetName != other.clipsetName ||
        clipList != other.clipList || isEditable != other.isEditable || bgColor != other.bgColor ||
        allClips.size() != other.allClips.size() || pageSize != other.pageSize ||
        currentPage != other.currentPage || stored != other.stored || loaded != other.loaded ||
        storedClipCount != other.storedClipCount || nextClip != other.nextClip)
        return false;
    // std::equal checks only the first range's end, so it relies on the size comparison above.
    return std::equal(allClips.cbegin(), allClips.cend(), other.allClips.cbegin(),
                      [](const Clip& a, const Clip& b) { return a.id() == b.id(); });
}
