/*
 * Checks how the store is opened, kept and rescued on disk. The tests use the fixture to close the
 * store, change its file or folder by hand and open it again, then look at the failure count, the
 * printed lines and the files left behind. A file that can't be used as a store is moved to a
 * folder named after the store folder plus the version, whereas a locked or missing file moves
 * nothing. The rest covers the upgrade from schema 1, background checkpoints, and reading damaged
 * rows without losing the clip.
 */
#include "StoreTestFixture.h"
#include "Tools.h"

#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Creates the parent folder first, since rescue folders may not exist yet. A failed ASSERT leaves
// only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives an empty array, so a comparison with expected bytes fails
// instead of crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the text and the integer reading of the first column, so one helper serves both kinds of
// value. Text is followed by 0 ("wal" gives "wal0"), while a number appears once (2 gives "2").
// Without a row the result is the error text.
QString pragma(const QString& file, const char* sql)
{
    QString error;
    auto connection = StoreConnection::open(file, StoreConnection::Mode::ReadWrite, &error);
    StoreStatement statement = connection->prepare(sql);
    return statement.next() ? statement.text(0) + QString::number(statement.integer(0)) : error;
}

class StoreStack : public StoreTestFixture {};

TEST_F(StoreStack, OpensAStoreInItsOwnFolderWithWriteAheadLog)
{
    // The last 16 characters are exactly "/Tessarine/Store", so the check doesn't depend on the
    // user's data folder.
    EXPECT_EQ(StoreDatabase::defaultStoreFolder().right(16), QStringLiteral("/Tessarine/Store"));
    EXPECT_TRUE(QFileInfo::exists(storeFolder + QStringLiteral("/Tessarine.sqlite")));
    EXPECT_EQ(pragma(stack->storeFilePath(), "PRAGMA journal_mode"), QStringLiteral("wal0"));
    // History first, then Favorites.
    const auto clipSets = store->fetchAllClipSets();
    ASSERT_EQ(clipSets.size(), 2u);
    EXPECT_EQ(clipSets[0].name, QStringLiteral("History"));
    EXPECT_EQ(clipSets[1].name, QStringLiteral("Favorites"));
    EXPECT_EQ(unrecoverableFailures, 0);
    EXPECT_EQ(store->historyClipSet()->id(), clipSets[0].id());
}

TEST_F(StoreStack, CommitsWaitForTheDiskAsUsualOnceANewStoreIsMade)
{
    // A new file is made without waiting for the disk; the store it becomes
    // syncs like any other (NORMAL: at checkpoints of the log).
    const auto synchronous = [this] {
        StoreStatement statement = stack->persistentContainer()->prepare("PRAGMA synchronous");
        return statement.next() ? statement.integer(0) : -1;
    };
    EXPECT_EQ(synchronous(), 1);
    // The first check covers the connection that created the file, this one a connection to a file
    // that already exists.
    reopen();
    EXPECT_EQ(synchronous(), 1);
    EXPECT_EQ(pragma(stack->storeFilePath(), "PRAGMA journal_mode"), QStringLiteral("wal0"));
}

TEST_F(StoreStack, KeepsClipsAcrossARestart)
{
    store->addClip(textCopy(QStringLiteral("kept")));
    reopen();
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("kept")});
}

TEST_F(StoreStack, FileThatIsNotAStoreIsMovedAsideAndEarlierRescuesStay)
{
    // The store has to let go of the file before the test overwrites it.
    closeStore();
    const QString file = storeFolder + QStringLiteral("/Tessarine.sqlite");
    writeFile(file,
              QByteArray("this is not a database, just text that fills a page. ").repeated(200));
    // An earlier rescue under the version's name is never deleted.
    writeFile(storeFolder + QStringLiteral("3.1/Tessarine.sqlite"), "earlier rescue");
    openStore();
    EXPECT_EQ(unrecoverableFailures, 1);
    EXPECT_TRUE(printed(QStringLiteral("Failed to load the store")));
    // The version is appended to the folder's own name, giving a sibling folder that ends in
    // "3.1". As that one is taken, the rescue goes to "3.1-2" and the earlier file keeps its
    // content.
    EXPECT_EQ(readFile(storeFolder + QStringLiteral("3.1/Tessarine.sqlite")),
              QByteArray("earlier rescue"));
    EXPECT_TRUE(readFile(storeFolder + QStringLiteral("3.1-2/Tessarine.sqlite"))
                    .startsWith("this is not a database"));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The failed store answers every operation without a crash.
    EXPECT_TRUE(store->fetchAllClipSets().empty());
    store->addClip(textCopy(QStringLiteral("nowhere")));
    EXPECT_EQ(store->clipsCount(), 0);
}

// A store of schema 1 (no sync store for the marks) opens as schema 2 with
// its clips and their marks, which belong to no store until sync says.
TEST_F(StoreStack, AStoreOfSchemaOneKeepsItsClipsAndTheirSyncMarks)
{
    store->addClip(textCopy(QStringLiteral("synced")));
    // Turns a current store back into one of schema 1: the marks are set, the columns that schema
    // 1 lacks are dropped, and the version number is lowered last.
    runSql(QStringLiteral("UPDATE clips SET sync_status = 1, record_name = 'R1'"));
    runSql(QStringLiteral("ALTER TABLE clips DROP COLUMN sync_store"));
    runSql(QStringLiteral("ALTER TABLE clipsets DROP COLUMN sync_store"));
    runSql(QStringLiteral("PRAGMA user_version = 1"));
    reopen();
    EXPECT_EQ(unrecoverableFailures, 0);
    // Opening the store has raised the version from 1 to 2.
    EXPECT_EQ(pragma(stack->storeFilePath(), "PRAGMA user_version"), QStringLiteral("2"));
    EXPECT_EQ(pragma(stack->storeFilePath(), "SELECT record_name || '/' || sync_status || '/' || "
                                             "coalesce(sync_store, 'none') FROM clips"),
              QStringLiteral("R1/1/none0"));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("synced")});
}

TEST_F(StoreStack, StoreOfALaterVersionIsMovedAside)
{
    // The current schema is 2, so 99 stands for a store written by a later application. It is
    // moved aside rather than opened with an older idea of its tables.
    runSql(QStringLiteral("PRAGMA user_version = 99"));
    closeStore();
    openStore();
    EXPECT_EQ(unrecoverableFailures, 1);
    EXPECT_TRUE(QFileInfo::exists(storeFolder + QStringLiteral("3.1/Tessarine.sqlite")));
}

TEST_F(StoreStack, FailureWithoutAStoreFileMovesNothing)
{
    closeStore();
    QDir(storeFolder).removeRecursively();
    // A plain file now occupies the folder's path, so the folder can't be created. There is no
    // store file to rescue, and the obstacle itself must stay untouched.
    writeFile(storeFolder, "a file where the folder should be");
    openStore();
    EXPECT_EQ(unrecoverableFailures, 1);
    EXPECT_FALSE(QFileInfo::exists(storeFolder + QStringLiteral("3.1")));
    EXPECT_EQ(readFile(storeFolder), QByteArray("a file where the folder should be"));
}

TEST_F(StoreStack, TheUserIsToldAndTheApplicationQuits)
{
    // alertAndQuit() returns the handler, and the second pair of parentheses runs it.
    StoreDatabase::alertAndQuit (*alert)();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Error"));
    EXPECT_EQ(alerts.requests[0].informativeText,
              QStringLiteral("There is something wrong. Please re-launch the app"));
    EXPECT_EQ(alerts.requests[0].buttons, QStringList{QStringLiteral("OK")});
    // The quit is queued: it ends the application's event loop once that
    // runs (a test binary never runs it, so here it does nothing).
    QCoreApplication::processEvents();
}

TEST_F(StoreStack, VersionlessApplicationRescuesUnderV2021)
{
    // With an empty version the suffix falls back to V2021, so the rescue path still differs from
    // the store folder "Other".
    StoreDatabase bare(folder.filePath(QStringLiteral("Other")), QString(), [] {});
    EXPECT_EQ(bare.asidePath(), folder.filePath(QStringLiteral("OtherV2021")));
}

TEST_F(StoreStack, StoreLockedByAnotherProcessIsNotMoved)
{
    closeStore();
    QString error;
    auto holder = StoreConnection::open(storeFolder + QStringLiteral("/Tessarine.sqlite"),
                                        StoreConnection::Mode::ReadWrite, &error);
    // Exclusive locking mode keeps the lock until the connection closes, so the store can't get in
    // while the holder lives.
    ASSERT_TRUE(holder->execute("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", &error))
        << error.toStdString();
    openStore();
    EXPECT_EQ(unrecoverableFailures, 1);
    EXPECT_FALSE(QFileInfo::exists(storeFolder + QStringLiteral("3.1")));
    // Closing the holder releases the lock. The same file then opens without a failure, which
    // shows that being locked is no reason to move a store aside.
    holder.reset();
    closeStore();
    // The counter still holds the expected failure from above and has to start again for the
    // second attempt.
    unrecoverableFailures = 0;
    openStore();
    EXPECT_EQ(unrecoverableFailures, 0);
}

TEST_F(StoreStack, SaveContextHasNothingPending)
{
    store->addClip(textCopy(QStringLiteral("saved at once")));
    stack->saveContext();
    // A second connection sees the clip without any save call.
    auto reader = stack->openReader();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->clipsCount(setNamed(QStringLiteral("History")).id()), 1);
}

// Large writes: the log reaches the database file through the worker's
// checkpoints (the writer's own commits don't copy it), and the data is
// whole.
TEST(StoreCheckpoints, TheLogReachesTheFileOnAWorker)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    QString error;
    auto writer = StoreConnection::open(file, StoreConnection::Mode::ReadWrite, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    ASSERT_TRUE(writer->execute("PRAGMA journal_mode=WAL; CREATE TABLE t(b BLOB);", &error))
        << error.toStdString();
    writer->checkpointInBackground();
    const QByteArray blob(500 * 1024, 'x');
    for (int i = 0; i < 24; ++i) {
        // A transaction for each blob makes 24 separate commits, so the log grows in steps of
        // about 500 KB and the worker can copy it along the way.
        StoreTransaction transaction(*writer);
        ASSERT_TRUE(transaction.isOpen());
        StoreStatement insert = writer->prepare("INSERT INTO t(b) VALUES(?1)");
        insert.bind(1, blob);
        ASSERT_TRUE(insert.run()) << insert.error().toStdString();
        ASSERT_TRUE(transaction.commit());
    }
    // About 12 MB written: most of it is in the database file by now.
    EXPECT_TRUE(waitFor([&] { return QFileInfo(file).size() > 6 * 1024 * 1024; }, 10000))
        << QFileInfo(file).size();
    EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), QStringLiteral("ok0"));
    EXPECT_EQ(pragma(file, "SELECT count(*) FROM t"), QStringLiteral("24"));
}

TEST_F(StoreStack, WrongTypedAttributesReadAsAbsentWithOneLine)
{
    store->addClip(textCopy(QStringLiteral("hand edited")));
    // SQLite accepts these values although they don't fit: text for the date and the hash key, a
    // blob for the name. Each has to read as absent while the text beside them stays usable.
    runSql(QStringLiteral("UPDATE clips SET created_date = 'yesterday', hash_key = 'x', "
                          "app_name = x'0102'"));
    const auto clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FALSE(clips[0].createdDate.isValid());
    EXPECT_FALSE(clips[0].hashKey.has_value());
    EXPECT_TRUE(clips[0].appName.isNull());
    EXPECT_EQ(clips[0].clipText, QStringLiteral("hand edited"));
    // The bad columns are gathered into one printed line for the row instead of a line each.
    EXPECT_TRUE(printed(QStringLiteral("wrong type in app_name, created_date, hash_key")));
}

TEST_F(StoreStack, TruncatedArchiveIsReportedAndTheClipStays)
{
    store->addClip(textCopy(QStringLiteral("damaged")));
    const qint64 id = clipsOf(QStringLiteral("History")).front().id();
    // Gives the clip the trigger "dmg", so the paste below has a clip to find and fails on its
    // data, not on the lookup.
    store->updateClipTrigger(id, QStringLiteral("t"), QStringLiteral("dmg"), true, false, false);
    // Keeps the first 40 bytes, so the archive row still exists but can't be decoded.
    runSql(QStringLiteral("UPDATE clip_archives SET archive = substr(archive, 1, 40)"));
    EXPECT_TRUE(store->getSystemClipDictionary().isEmpty());
    EXPECT_TRUE(printed(QStringLiteral("damaged")));
    // The paste reports failure instead of pasting nothing as a success, and the clip is still
    // counted afterwards.
    EXPECT_FALSE(store->pasteTriggerClip(QStringLiteral("dmg"), 4));
    EXPECT_EQ(store->clipsCount(), 1);
}

} // namespace
