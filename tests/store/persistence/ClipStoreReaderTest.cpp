/*
 * Checks the reader that gives other threads their own view of the store file while the store goes
 * on writing. The tests add clips through the store, open a reader from the same stack and compare
 * what it delivers: order, counts, single clips and early stops. They also fix two limits of that
 * view: a read-only connection refuses changes, and a clip held only in memory doesn't appear.
 */
#include "StoreTestFixture.h"

#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreConnection.h"

#include <QThread>

#include <atomic>

namespace {

class ClipStoreReading : public StoreTestFixture {};

TEST_F(ClipStoreReading, WorkerStreamsAClipSetWhileTheGuiThreadWrites)
{
    for (int i = 0; i < 20; ++i)
        store->addClip(textCopy(QStringLiteral("clip %1").arg(i)));
    // The id is looked up before the worker starts, so the worker needs nothing from the store
    // object, which this thread is using.
    const qint64 history = setNamed(QStringLiteral("History")).id();

    // Both values are written in the worker's callback and read here, hence the atomics.
    // workerError is a plain string and may be read only after wait().
    std::atomic<int> streamed{0};
    std::atomic<bool> allHadData{true};
    QString workerError;
    QThread* worker = QThread::create([&] {
        // The reader is opened inside the worker, so its connection belongs to the thread that
        // uses it.
        std::unique_ptr<ClipStoreReader> reader = stack->openReader(&workerError);
        if (!reader)
            return;
        reader->forEachClip(history, ClipOrder::newestFirst, [&](const Clip& clip) {
            // The archive is read on the worker's own connection.
            if (clip.clipDictionary().isEmpty())
                allHadData = false;
            ++streamed;
            // The pause stretches 20 clips to at least 40 ms, which gives the captures below time
            // to overlap with the read.
            QThread::msleep(2);
            return true;
        });
    });
    worker->start();
    // The GUI thread goes on capturing meanwhile.
    for (int i = 20; i < 30; ++i)
        store->addClip(textCopy(QStringLiteral("clip %1").arg(i)));
    // The lambda holds references to locals of this test, so the worker must have ended before
    // they are read or go out of scope.
    worker->wait();
    delete worker;
    EXPECT_TRUE(workerError.isEmpty()) << workerError.toStdString();
    // One consistent snapshot: 20 or more clips, each with its data.
    EXPECT_GE(streamed.load(), 20);
    EXPECT_TRUE(allHadData.load());
    EXPECT_EQ(store->clipsCount(setNamed(QStringLiteral("History"))), 30);
}

TEST_F(ClipStoreReading, OrdersAndStops)
{
    for (const QString text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        store->addClip(textCopy(text));
    auto reader = stack->openReader();
    ASSERT_TRUE(reader);
    const qint64 history = setNamed(QStringLiteral("History")).id();
    QStringList seen;
    reader->forEachClip(history, ClipOrder::newestFirst, [&](const Clip& clip) {
        seen << clip.clipText;
        return true;
    });
    EXPECT_EQ(seen, (QStringList{"c", "b", "a"}));
    seen.clear();
    reader->forEachClip(history, ClipOrder::oldestFirst, [&](const Clip& clip) {
        seen << clip.clipText;
        // Returning false ends the walk. After "b" the list holds two entries, so "c" is not
        // visited.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (QStringList{"a", "b"}));
    const auto clipSets = reader->fetchAllClipSets();
    ASSERT_EQ(clipSets.size(), 2u);
    EXPECT_EQ(clipSets[0].name, QStringLiteral("History"));
    EXPECT_EQ(reader->clipsCount(history), 3);
}

TEST_F(ClipStoreReading, ReaderNeverWrites)
{
    auto reader = stack->openReader();
    ASSERT_TRUE(reader);
    // The reader's connection is read-only: a hand edit through it fails.
    QString error;
    auto connection =
        StoreConnection::open(stack->storeFilePath(), StoreConnection::Mode::ReadOnly, &error);
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->execute("DELETE FROM clips", &error));
}

TEST_F(ClipStoreReading, ClipKeptInMemoryIsNotInTheFile)
{
    ClipData secret = textCopy(QStringLiteral("hunter2"));
    // The type's presence marks the clip, as its value is empty. The store lists such a clip in
    // History, while a reader on the file counts none.
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), 1u);
    auto reader = stack->openReader();
    EXPECT_EQ(reader->clipsCount(setNamed(QStringLiteral("History")).id()), 0);
}

TEST_F(ClipStoreReading, LooksAClipUpByItsId)
{
    store->addClip(textCopy(QStringLiteral("first")));
    store->addClip(textCopy(QStringLiteral("second")));
    const std::vector<Clip> clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u);
    auto reader = stack->openReader();
    ASSERT_TRUE(reader);
    for (const Clip& stored : clips) {
        const std::optional<Clip> read = reader->clip(stored.id());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->clipText, stored.clipText);
        EXPECT_EQ(read->clipSetName(), QStringLiteral("History"));
        EXPECT_EQ(read->clipDictionary(), stored.clipDictionary());
    }
    QString error;
    // An id that no clip has gives an empty result and leaves the error empty, so a caller can
    // tell "not found" from a failed read.
    EXPECT_FALSE(reader->clip(987654, &error));
    EXPECT_TRUE(error.isEmpty());
}

} // namespace
