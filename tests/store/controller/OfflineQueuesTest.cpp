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
        UserDefaults defaults(file);
        EXPECT_TRUE(getOfflineDeletedClips(defaults).isEmpty());
        addOfflineDeletedClip(defaults, QStringLiteral("a"));
        addOfflineDeletedClip(defaults, QStringLiteral("b"));
        addOfflineDeletedClip(defaults, QStringLiteral("a"));
        removeOfflineDeletedClips(defaults, QStringLiteral("a"));
        EXPECT_EQ(getOfflineDeletedClips(defaults), (QStringList{"b", "a"}));
        addOfflineDeletedClipset(defaults, QStringLiteral("s"));
    }
    UserDefaults reloaded(file);
    EXPECT_EQ(getOfflineDeletedClips(reloaded), (QStringList{"b", "a"}));
    EXPECT_EQ(getOfflineDeletedClipsets(reloaded), QStringList{QStringLiteral("s")});
    removeOfflineDeletedClipsets(reloaded, QStringLiteral("s"));
    EXPECT_TRUE(getOfflineDeletedClipsets(reloaded).isEmpty());
    EXPECT_TRUE(reloaded.contains(QStringLiteral("OfflineDeletedClipsets")));
}

TEST(OfflineQueues, WrongTypeReadsEmptyAndIsReplaced)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.plist")));
    defaults.setString(QStringLiteral("OfflineDeletedClips"), QStringLiteral("oops"));
    EXPECT_TRUE(getOfflineDeletedClips(defaults).isEmpty());
    defaults.setArray(QStringLiteral("OfflineDeletedClips"), {QStringLiteral("a"), 3});
    EXPECT_TRUE(getOfflineDeletedClips(defaults).isEmpty());
    removeOfflineDeletedClips(defaults, QStringLiteral("a"));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("OfflineDeletedClips")).size(), 2);
    addOfflineDeletedClip(defaults, QStringLiteral("new"));
    EXPECT_EQ(getOfflineDeletedClips(defaults), QStringList{QStringLiteral("new")});
}

TEST(OfflineQueues, AppendsAndRemovalsFromTwoThreadsLoseNothing)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.plist")));
    for (int i = 0; i < 200; ++i)
        addOfflineDeletedClip(defaults, QStringLiteral("old-%1").arg(i));
    QThread* remover = QThread::create([&] {
        for (int i = 0; i < 200; ++i)
            removeOfflineDeletedClips(defaults, QStringLiteral("old-%1").arg(i));
    });
    remover->start();
    for (int i = 0; i < 200; ++i)
        addOfflineDeletedClip(defaults, QStringLiteral("new-%1").arg(i));
    remover->wait();
    delete remover;
    const QStringList names = getOfflineDeletedClips(defaults);
    EXPECT_EQ(names.size(), 200);
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("new-")));
}

} // namespace
