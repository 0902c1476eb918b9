/*
 * Checks the two queues of record names, one for clips and one for clip sets, whose deletion waits
 * for sync. The queues live as arrays in Settings, and free functions read, append and remove
 * names there. The tests cover order and persistence, values of the wrong type, and use from two
 * threads at once.
 */
#include "platform/core/Settings.h"
#include "store/controller/OfflineDeletionQueues.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(OfflineQueues, FirstOccurrenceOnlyAndPersisted)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.plist"));
    {
        // The inner scope ends this object before the file is opened again, so the second one has
        // to find the names on disk.
        Settings settings(file);
        EXPECT_TRUE(getOfflineDeletedClips(settings).isEmpty());
        addOfflineDeletedClip(settings, QStringLiteral("a"));
        addOfflineDeletedClip(settings, QStringLiteral("b"));
        addOfflineDeletedClip(settings, QStringLiteral("a"));
        // The queue is a, b, a; removing "a" takes the first one and leaves b, a.
        removeOfflineDeletedClips(settings, QStringLiteral("a"));
        EXPECT_EQ(getOfflineDeletedClips(settings), (QStringList{"b", "a"}));
        addOfflineDeletedClipSet(settings, QStringLiteral("s"));
    }
    Settings reloaded(file);
    EXPECT_EQ(getOfflineDeletedClips(reloaded), (QStringList{"b", "a"}));
    EXPECT_EQ(getOfflineDeletedClipSets(reloaded), QStringList{QStringLiteral("s")});
    removeOfflineDeletedClipSets(reloaded, QStringLiteral("s"));
    EXPECT_TRUE(getOfflineDeletedClipSets(reloaded).isEmpty());
    // Removing the last name leaves an empty array under the key, not a missing key.
    EXPECT_TRUE(reloaded.contains(QStringLiteral("OfflineDeletedClipsets")));
}

TEST(OfflineQueues, WrongTypeReadsEmptyAndIsReplaced)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    settings.setString(QStringLiteral("OfflineDeletedClips"), QStringLiteral("oops"));
    EXPECT_TRUE(getOfflineDeletedClips(settings).isEmpty());
    // One entry that is no string makes the whole list read as empty; "a" is not picked out.
    settings.setArray(QStringLiteral("OfflineDeletedClips"), {QStringLiteral("a"), 3});
    EXPECT_TRUE(getOfflineDeletedClips(settings).isEmpty());
    removeOfflineDeletedClips(settings, QStringLiteral("a"));
    // A removal leaves the unreadable value as it is, with both entries. The append below replaces
    // it, and the old "a" is not carried over.
    EXPECT_EQ(settings.arrayForKey(QStringLiteral("OfflineDeletedClips")).size(), 2);
    addOfflineDeletedClip(settings, QStringLiteral("new"));
    EXPECT_EQ(getOfflineDeletedClips(settings), QStringList{QStringLiteral("new")});
}

TEST(OfflineQueues, AppendsAndRemovalsFromTwoThreadsLoseNothing)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    for (int i = 0; i < 200; ++i)
        addOfflineDeletedClip(settings, QStringLiteral("old-%1").arg(i));
    QThread* remover = QThread::create([&] {
        for (int i = 0; i < 200; ++i)
            removeOfflineDeletedClips(settings, QStringLiteral("old-%1").arg(i));
    });
    remover->start();
    // Both threads read, change and write back the same array. If one write fell between the
    // other's read and write, a new name would be lost or an old one would come back.
    for (int i = 0; i < 200; ++i)
        addOfflineDeletedClip(settings, QStringLiteral("new-%1").arg(i));
    // The remover uses `settings` by reference, so it has to finish before the result is read and
    // before the thread object is deleted.
    remover->wait();
    delete remover;
    const QStringList names = getOfflineDeletedClips(settings);
    EXPECT_EQ(names.size(), 200);
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("new-")));
}

} // namespace
