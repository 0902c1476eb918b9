#include "FakeStoreSync.h"

void FakeClipsetCache::saveClipset(const ClipSet& clipset)
{
    calls << QStringLiteral("saveClipset %1").arg(clipset.name);
    savedClipsets.push_back(clipset);
}

void FakeClipsetCache::updateClipset(const ClipSet& clipset, const QString& oldName)
{
    calls << QStringLiteral("updateClipset %1 -> %2").arg(oldName, clipset.name);
}

void FakeClipsetCache::deleteClipset(const ClipSet& clipset)
{
    calls << QStringLiteral("deleteClipset %1").arg(clipset.name);
    deletedClipsets.push_back(clipset);
}

void FakeClipsetCache::saveClip(const Clip& clip)
{
    calls << QStringLiteral("saveClip %1").arg(clip.id());
    savedClips.push_back(clip);
}

void FakeClipsetCache::deleteClip(const Clip& clip)
{
    calls << QStringLiteral("deleteClip %1").arg(clip.id());
    deletedClips.push_back(clip);
}

void FakeClipsetCache::updateClipContent(const Clip& clip)
{
    calls << QStringLiteral("updateClipContent %1").arg(clip.id());
}

void FakeClipsetCache::updateSystemClip(const Clip& clip)
{
    calls << QStringLiteral("updateSystemClip %1").arg(clip.id());
}

void FakeClipsetCache::moveClip(const QDateTime& createdDate, const QString& sourceClipset,
                                const QString& targetClipset)
{
    Q_UNUSED(createdDate);
    calls << QStringLiteral("moveClip %1 -> %2").arg(sourceClipset, targetClipset);
}

void FakeClipsetCache::deleteQueuedRecord(const QString& recordName, std::function<void()>)
{
    calls.append(QStringLiteral("deleteQueuedRecord ") + recordName);
}
