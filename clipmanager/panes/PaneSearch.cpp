/*
 * Decides which sets and clips pass the search text, and words the progress row from the counts a
 * set keeps. The functions hold no state, so they can be called for each row whenever the text or
 * the list changes.
 */
#include "clipmanager/panes/PaneSearch.h"

#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/ManagerClipSet.h"

namespace {

// An unset field matches nothing, so a clip without a title can still pass by its trigger.
bool contains(const std::optional<QString>& field, const QString& text)
{
    return field && field->contains(text, Qt::CaseInsensitive);
}

} // namespace

bool clipSetMatchesSearch(const ManagerClipSet& clipSet, const QString& searchText)
{
    return searchText.isEmpty() || clipSet.clipSetName.contains(searchText, Qt::CaseInsensitive);
}

bool clipMatchesSearch(const ManagerClip& clip, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    return contains(clip.clipTitle, searchText) || contains(clip.trigger, searchText) ||
           contains(clip.triggerTitle, searchText);
}

QString clipListLoadingText(const ManagerClipSet* clipSet)
{
    if (!clipSet)
        return QString();
    const qsizetype loaded = clipSet->clipList.size();
    // Before the set is loaded its stored clips are counted.
    const qsizetype total = clipSet->loaded ? clipSet->allClips.size() : clipSet->storedClipCount;
    // Clips without data are never loaded: nothing left to load is all.
    if (loaded >= total || (clipSet->loaded && !clipSet->hasMoreClips()))
        return QStringLiteral("All %1 clips loaded").arg(loaded);
    // The last, shorter page. Positions count from 0, so the end is total - 1: with 100 of 150
    // loaded and a page larger than 50, it reads 100 to 149.
    if (total < loaded + ManagerClipSet::kPageSize)
        return QStringLiteral("Loading clips %1 to %2, of %3")
            .arg(loaded)
            .arg(total - 1)
            .arg(total);
    return QStringLiteral("Loading clips %1 to %2, of %3")
        .arg(loaded)
        .arg(loaded + ManagerClipSet::kPageSize)
        .arg(total);
}
