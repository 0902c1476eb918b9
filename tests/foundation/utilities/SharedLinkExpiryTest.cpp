/*
 * Checks that a shared file and its list entries are removed, at once or when due, and that
 * nothing outside the shared folder is deleted. ExpiryFixture gives a test its own folder tree,
 * settings file and SharedLinkExpiry. The test makes files, stores entries under their fully
 * encoded URLs, then deletes, schedules or records, and looks at both the disk and the list. A
 * direct deletion is finished when the call returns, while a scheduled one has to be waited for.
 */
#include "foundation/utilities/SharedLinkExpiry.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ExpiryFixture {
    QString root;
    QString shared;
    std::unique_ptr<Settings> settings;
    // Built on *settings and declared after it: members are destroyed in reverse order, so this
    // goes first.
    std::unique_ptr<SharedLinkExpiry> expiry;

    // The name becomes the test's folder, which is wiped here, so two fixtures alive at once must
    // not share one.
    explicit ExpiryFixture(const QString& name)
    {
        root = TestSession::instance().root() + QStringLiteral("/expiry/") + name;
        QDir(root).removeRecursively();
        shared = root + QStringLiteral("/Drive/Documents");
        QDir().mkpath(shared + QStringLiteral("/2024-03-05_14.07.09"));
        settings = std::make_unique<Settings>(root + QStringLiteral("/settings.plist"));
        expiry = std::make_unique<SharedLinkExpiry>(*settings, shared);
    }

    // Without a base the file goes into the shared folder; another base places it outside. Parent
    // folders are created first because opening a file for writing does not create them.
    QUrl makeFile(const QString& relative, const QString& base = QString())
    {
        const QString path = (base.isEmpty() ? shared : base) + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("shared");
        return QUrl::fromLocalFile(path);
    }

    // Takes a QVariant so that a test can also store a URL that is not a string. The date is three
    // days ahead, yet deleteSharedFile is expected to act at once.
    static QVariantMap entry(const QVariant& url)
    {
        return QVariantMap{
            {QStringLiteral("URL"), url},
            {QStringLiteral("ExpirationDate"), QDateTime::currentDateTimeUtc().addDays(3)}};
    }

    // Read from the settings at every call, so it shows what SharedLinkExpiry has changed since.
    QVariantList list() const { return settings->arrayForKey(DefaultsKey::QzSharedLink); }

    // The "URL" values of the list, in order.
    QStringList urls() const
    {
        QStringList result;
        for (const QVariant& entry : list())
            result.append(entry.toMap().value(QStringLiteral("URL")).toString());
        return result;
    }
};

} // namespace

TEST(SharedLinkExpiryTest, DeletesTheFileAndEveryEntryOfItsUrl)
{
    ExpiryFixture f(QStringLiteral("basic"));
    const QUrl url = f.makeFile(QStringLiteral("2024-03-05_14.07.09/report \u00e4.txt"));
    const QUrl other = f.makeFile(QStringLiteral("other.txt"));
    // Two of the four entries name the file to delete, with another file's entry between them.
    // Both must go, which leaves two in their old order.
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(url.toString(QUrl::FullyEncoded)),
                          ExpiryFixture::entry(other.toString(QUrl::FullyEncoded)),
                          ExpiryFixture::entry(url.toString(QUrl::FullyEncoded)),
                          ExpiryFixture::entry(7)});
    QString result;
    f.expiry->deleteSharedFile(url, [&](const QString& r) { result = r; });
    // Read without waiting, so the callback must have run before deleteSharedFile returned.
    EXPECT_EQ(result, QStringLiteral("finished"));
    EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(other.toLocalFile()));
    const QVariantList left = f.list();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].toMap().value(QStringLiteral("URL")).toString(),
              other.toString(QUrl::FullyEncoded));
    // An entry without a URL string is never removed here.
    EXPECT_EQ(left[1].toMap().value(QStringLiteral("URL")).toInt(), 7);
}

TEST(SharedLinkExpiryTest, FileAlreadyGoneStillLosesItsEntry)
{
    ExpiryFixture f(QStringLiteral("gone"));
    // This file is never created; a missing file counts as deleted and still reports finished.
    const QUrl url = QUrl::fromLocalFile(f.shared + QStringLiteral("/gone.txt"));
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(url.toString(QUrl::FullyEncoded))});
    QString result;
    f.expiry->deleteSharedFile(url, [&](const QString& r) { result = r; });
    EXPECT_EQ(result, QStringLiteral("finished"));
    EXPECT_TRUE(f.list().isEmpty());
    // Removing the last entry stores an empty list and does not remove the key.
    EXPECT_TRUE(f.settings->contains(DefaultsKey::QzSharedLink));
}

TEST(SharedLinkExpiryTest, MissingEntryLeavesTheListAsItWas)
{
    ExpiryFixture f(QStringLiteral("noentry"));
    const QUrl url = f.makeFile(QStringLiteral("a.txt"));
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(QStringLiteral("file:///elsewhere.txt"))});
    // The callback is optional, and the file is deleted even though no entry names it.
    f.expiry->deleteSharedFile(url);
    EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_EQ(f.urls(), QStringList{QStringLiteral("file:///elsewhere.txt")});
}

TEST(SharedLinkExpiryTest, NothingOutsideTheSharedFolderIsDeleted)
{
    ExpiryFixture f(QStringLiteral("outside"));
    const QUrl outside = f.makeFile(QStringLiteral("private.txt"), f.root);
    // The shared folder is two levels below the root, so the two steps up lead to the same
    // private.txt, although the path begins with the shared folder.
    const QUrl escaping = QUrl::fromLocalFile(f.shared + QStringLiteral("/../../private.txt"));
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(outside.toString(QUrl::FullyEncoded))});
    bool called = false;
    // A refused deletion makes no callback and keeps the list entry, even though that entry names
    // the very file.
    for (const QUrl& url : {outside, escaping}) {
        f.expiry->deleteSharedFile(url, [&](const QString&) { called = true; });
        EXPECT_TRUE(QFileInfo::exists(outside.toLocalFile())) << qPrintable(url.toString());
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(f.urls(), QStringList{outside.toString(QUrl::FullyEncoded)});

    // A link inside the folder is not followed to its target.
    ASSERT_TRUE(QFile::link(outside.toLocalFile(), f.shared + QStringLiteral("/link.txt")));
    f.expiry->deleteSharedFile(QUrl::fromLocalFile(f.shared + QStringLiteral("/link.txt")),
                               [&](const QString&) { called = true; });
    EXPECT_TRUE(QFileInfo::exists(outside.toLocalFile()));
    EXPECT_FALSE(called);
    // Nor a folder inside that is a link to somewhere else.
    QDir().mkpath(f.root + QStringLiteral("/secret"));
    const QUrl deep = f.makeFile(QStringLiteral("deep.txt"), f.root + QStringLiteral("/secret"));
    ASSERT_TRUE(QFile::link(f.root + QStringLiteral("/secret"), f.shared + QStringLiteral("/dir")));
    // The path has no steps up and its last part is an ordinary file. Only resolving the link in
    // the middle shows that it lies outside the shared folder.
    f.expiry->deleteSharedFile(QUrl::fromLocalFile(f.shared + QStringLiteral("/dir/deep.txt")));
    EXPECT_TRUE(QFileInfo::exists(deep.toLocalFile()));
}

TEST(SharedLinkExpiryTest, ConcurrentDeletionsKeepEachOthersRemovals)
{
    ExpiryFixture f(QStringLiteral("concurrent"));
    QVariantList entries;
    std::vector<QUrl> urls;
    for (int i = 0; i < 24; ++i) {
        urls.push_back(f.makeFile(QStringLiteral("f%1.txt").arg(i)));
        entries.append(ExpiryFixture::entry(urls.back().toString(QUrl::FullyEncoded)));
    }
    entries.append(ExpiryFixture::entry(QStringLiteral("file:///stays.txt")));
    f.settings->setArray(DefaultsKey::QzSharedLink, entries);
    std::vector<std::unique_ptr<QThread>> threads;
    // Each thread gets its own copy of the URL. All threads are created before the first one
    // starts, so that their deletions overlap as much as possible.
    for (const QUrl& url : urls)
        threads.emplace_back(QThread::create([&, url] { f.expiry->deleteSharedFile(url); }));
    for (auto& thread : threads)
        thread->start();
    // All threads must have ended before the list is read and before the fixture they use is
    // destroyed.
    for (auto& thread : threads)
        thread->wait();
    const QVariantList left = f.list();
    // Were two removals to read the same list and write it back in turn, the later write would
    // restore the other's entry and more than one would be left.
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].toMap().value(QStringLiteral("URL")).toString(),
              QStringLiteral("file:///stays.txt"));
}

TEST(SharedLinkExpiryTest, ScheduledActivityDeletesTheFileWhenDue)
{
    ExpiryFixture f(QStringLiteral("scheduled"));
    const QUrl url = f.makeFile(QStringLiteral("soon.txt"));
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(url.toString(QUrl::FullyEncoded))});
    // Short enough to fall due within the wait below, long enough for the file to be still there
    // at the first check.
    f.expiry->scheduleSharedFileExpiry(url, 1);
    // An activity goes by the plain file name, not by the path or the URL.
    EXPECT_EQ(f.expiry->scheduledActivities(), QStringList{QStringLiteral("soon.txt")});
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(url.toLocalFile()); }, 5000));
    // The entry may disappear slightly later than the file, so it gets a wait of its own.
    EXPECT_TRUE(waitFor([&] { return f.list().isEmpty(); }, 3000));
    // Scheduling the same name again replaces the activity.
    f.expiry->scheduleSharedFileExpiry(url, 100);
    EXPECT_EQ(f.expiry->scheduledActivities().size(), 1);
}

TEST(SharedLinkExpiryTest, RecordedLinkIsListedAndDeletedWhenItExpires)
{
    ExpiryFixture f(QStringLiteral("recorded"));
    const QUrl kept = f.makeFile(QStringLiteral("2024-03-05_14.07.09/kept.txt"));
    f.settings->setArray(DefaultsKey::QzSharedLink,
                         {ExpiryFixture::entry(kept.toString(QUrl::FullyEncoded))});
    // The space in the name becomes %20 in the stored URL, which is why the encoded form is
    // compared below.
    const QUrl url = f.makeFile(QStringLiteral("2024-03-05_14.07.09/new file.txt"));
    const QDateTime expiry = QDateTime::currentDateTime().addSecs(1);
    f.expiry->recordSharedLink(url, expiry);

    const QVariantList list = f.list();
    // The new entry goes to the end; the existing one stays at index 0.
    ASSERT_EQ(list.size(), 2);
    const QVariantMap added = list[1].toMap();
    EXPECT_EQ(added.value(QStringLiteral("URL")).toString(), url.toString(QUrl::FullyEncoded));
    // Compared as seconds since the epoch, so neither the time zone nor milliseconds lost in
    // storage matter.
    EXPECT_EQ(added.value(QStringLiteral("ExpirationDate")).toDateTime().toSecsSinceEpoch(),
              expiry.toSecsSinceEpoch());
    // Written to the file at once, not only kept in memory.
    Settings reread(f.settings->filePath());
    EXPECT_EQ(reread.arrayForKey(DefaultsKey::QzSharedLink).size(), 2);

    // Nothing was scheduled by the test itself, so recordSharedLink must also have arranged the
    // deletion.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(url.toLocalFile()); }, 5000));
    // Comparing the whole list checks the removal and the survival of the other entry together.
    EXPECT_TRUE(
        waitFor([&] { return f.urls() == QStringList{kept.toString(QUrl::FullyEncoded)}; }, 3000));
    EXPECT_TRUE(QFileInfo::exists(kept.toLocalFile()));
    // The repeating activity ends before the fixture does.
    f.expiry->scheduleSharedFileExpiry(url, 100);
    // Lets tasks on the global thread pool finish, so that none is still running when the
    // fixture's settings and expiry are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}
