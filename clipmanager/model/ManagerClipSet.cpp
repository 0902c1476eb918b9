#include "clipmanager/model/ManagerClipSet.h"

#include <algorithm>

bool ManagerClipSet::hasMoreClips() const
{
    // Before loading, allClips and the cursor say nothing yet, so the counted total decides.
    if (!loaded)
        return storedClipCount > 0;
    return nextClip < allClips.size();
}

int ManagerClipSet::shownClipCount() const
{
    return storedClipCount;
}

ManagerClipSet ManagerClipSet::sampleClipSet()
{
    ManagerClipSet set;
    set.id = QUuid::createUuid();
    set.createdDate = QDateTime::currentDateTime();
    set.clipSetName = QStringLiteral("Sample clipset");
    set.loaded = true;
    return set;
}

bool ManagerClipSet::operator==(const ManagerClipSet& other) const
{
    if (id != other.id || createdDate != other.createdDate || clipSetName != other.clipSetName ||
        clipList != other.clipList || isEditable != other.isEditable || bgColor != other.bgColor ||
        allClips.size() != other.allClips.size() || pageSize != other.pageSize ||
        currentPage != other.currentPage || stored != other.stored || loaded != other.loaded ||
        storedClipCount != other.storedClipCount || nextClip != other.nextClip)
        return false;
    // The sizes matched above, so the walk stays within both lists; clips are compared by id
    // alone, not by content.
    return std::equal(allClips.cbegin(), allClips.cend(), other.allClips.cbegin(),
                      [](const Clip& a, const Clip& b) { return a.id() == b.id(); });
}
