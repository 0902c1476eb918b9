#include "clipmanager/panes/PaneSearch.h"

#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/ManagerClipset.h"

namespace {

bool contains(const std::optional<QString>& field, const QString& text)
{
    return field && field->contains(text, Qt::CaseInsensitive);
}

} // namespace

bool clipsetMatchesSearch(const ManagerClipset& clipset, const QString& searchText)
{
    return searchText.isEmpty() || clipset.clipsetName.contains(searchText, Qt::CaseInsensitive);
}

bool clipMatchesSearch(const ManagerClip& clip, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    return contains(clip.clipTitle, searchText) || contains(clip.trigger, searchText) ||
           contains(clip.triggerTitle, searchText);
}

QString clipListLoadingText(const ManagerClipset* clipset)
{
    if (!clipset)
        return QString();
    const qsizetype loaded = clipset->clipList.size();
    // Before the set is loaded its stored clips are counted.
    const qsizetype total = clipset->loaded ? clipset->allClips.size() : clipset->storedClipCount;
    // Clips without data are never loaded: nothing left to load is all.
    if (loaded >= total || (clipset->loaded && !clipset->hasMoreClips()))
        return QStringLiteral("All %1 clips loaded").arg(loaded);
    if (total < loaded + ManagerClipset::kPageSize)
        return QStringLiteral("Loading clips %1 to %2, of %3")
            .arg(loaded)
            .arg(total - 1)
            .arg(total);
    return QStringLiteral("Loading clips %1 to %2, of %3")
        .arg(loaded)
        .arg(loaded + ManagerClipset::kPageSize)
        .arg(total);
}
