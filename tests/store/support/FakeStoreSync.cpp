/*
 * Records the calls that a store makes to its sync side, so tests can check which came and in what
 * order. Each method appends one line of text to a shared list; saving and deleting also keep the
 * clip or set for closer checks. Nothing is sent or answered.
 */
#include "FakeStoreSync.h"

void FakeClipSetCache::saveClipSet(const ClipSet& clipSet)
{
    calls << QStringLiteral("saveClipset %1").arg(clipSet.name);
    savedClipSets.push_back(clipSet);
}

void FakeClipSetCache::updateClipSet(const ClipSet& clipSet, const QString& oldName)
{
    // The line gives the old name first, as in "updateClipset Work -> Jobs".
    calls << QStringLiteral("updateClipset %1 -> %2").arg(oldName, clipSet.name);
}

void FakeClipSetCache::deleteClipSet(const ClipSet& clipSet)
{
    calls << QStringLiteral("deleteClipset %1").arg(clipSet.name);
    deletedClipSets.push_back(clipSet);
}

void FakeClipSetCache::saveClip(const Clip& clip)
{
    calls << QStringLiteral("saveClip %1").arg(clip.id());
    savedClips.push_back(clip);
}

void FakeClipSetCache::deleteClip(const Clip& clip)
{
    calls << QStringLiteral("deleteClip %1").arg(clip.id());
    deletedClips.push_back(clip);
}

void FakeClipSetCache::updateClipContent(const Clip& clip)
{
    calls << QStringLiteral("updateClipContent %1").arg(clip.id());
}

void FakeClipSetCache::updateSystemClip(const Clip& clip)
{
    calls << QStringLiteral("updateSystemClip %1").arg(clip.id());
}

void FakeClipSetCache::moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                                const QString& targetClipSet)
{
    // The date is left out of the recorded line, so tests can compare the whole text without
    // knowing when the clip was made.
    Q_UNUSED(createdDate);
    calls << QStringLiteral("moveClip %1 -> %2").arg(sourceClipSet, targetClipSet);
}

// The callback is ignored and never runs, so code under test gets no sign from here that the
// deletion has finished.
void FakeClipSetCache::deleteQueuedRecord(const QString& recordName, std::function<void()>)
{
    calls.append(QStringLiteral("deleteQueuedRecord ") + recordName);
}
