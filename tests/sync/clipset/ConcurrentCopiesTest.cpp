// Several machines of one account copy at once while their fetches run:
// every copy goes up once. The server ends with one record per copy and
// every store with one clip per copy; no copy is there twice, under two
// record names with one creation date and hash.
//
// Each copy comes at the moment its machine's fetch has been answered and
// the push that follows the fetch has yet to run, as a copy that comes in
// then does: its backend hands the copy to the GUI thread right behind the
// fetch's answer.

#include "CloudAccountTest.h"
#include "CloudTestWorld.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"
#include "tests/fakes/FaultyCloudBackend.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPair>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

constexpr int kMachines = 4;
constexpr int kRounds = 4;

// A backend that passes every call on and, once a copy is asked for, puts
// it on the GUI thread's queue right behind the answer of the next change
// fetch: while one is asked for, the GUI thread waits for each request it
// makes to be answered, so the answer and the copy are both queued before
// the GUI thread takes up either.
class CopyAfterFetchBackend : public FaultyCloudBackend {
public:
    using FaultyCloudBackend::FaultyCloudBackend;

    void copyAfterNextFetch(std::function<void()> copy)
    {
        QMutexLocker locker(&m_mutex);
        m_copy = std::move(copy);
    }
    bool copyPending() const
    {
        QMutexLocker locker(&m_mutex);
        return bool(m_copy);
    }

    void submit(std::function<void()> work) override
    {
        if (!copyPending()) {
            FaultyCloudBackend::submit(std::move(work));
            return;
        }
        auto answered = std::make_shared<QSemaphore>();
        FaultyCloudBackend::submit([this, work = std::move(work), answered] {
            t_fetched = false;
            // The request, and its answer posted to the GUI thread.
            work();
            if (t_fetched) {
                QMutexLocker locker(&m_mutex);
                if (m_copy)
                    QMetaObject::invokeMethod(&m_context, std::exchange(m_copy, {}),
                                              Qt::QueuedConnection);
            }
            answered->release();
        });
        answered->tryAcquire(1, 30000);
    }

    ZoneChanges fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                 const CloudServerChangeToken& since) override
    {
        t_fetched = true;
        return FaultyCloudBackend::fetchZoneChanges(zoneID, since);
    }

private:
    static inline thread_local bool t_fetched = false;
    mutable QMutex m_mutex;
    std::function<void()> m_copy;
    // Lives on the GUI thread.
    QObject m_context;
};

// The clips that share their creation date and hash with another one, by
// text, each told once.
QStringList doubled(const std::vector<QPair<QDateTime, qint64>>& keys, const QStringList& texts)
{
    QHash<QPair<qint64, qint64>, int> seen;
    QStringList twice;
    for (size_t i = 0; i < keys.size(); ++i)
        if (++seen[{keys[i].first.toMSecsSinceEpoch(), keys[i].second}] == 2)
            twice << texts.value(qsizetype(i));
    twice.sort();
    return twice;
}

class ConcurrentCopiesTest : public CloudAccountTest {};

TEST_P(ConcurrentCopiesTest, ManyCopiesFromSeveralMachinesAtOnceGoUpOnceEach)
{
    std::vector<std::unique_ptr<SyncMachine>> team;
    std::vector<std::shared_ptr<CopyAfterFetchBackend>> backends;
    for (int i = 0; i < kMachines; ++i) {
        team.push_back(std::make_unique<SyncMachine>(QStringLiteral("m%1").arg(i), account));
        SyncMachine& machine = *team.back();
        backends.push_back(
            std::make_shared<CopyAfterFetchBackend>(CloudTestWorld::instance().backend(account)));
        machine.service().setBackendFactory(
            [backend = backends.back()](const CloudConfiguration&) { return backend; });
        // Every copy stays in History.
        machine.services.settings->setBool(DefaultsKey::ShowTextClip, true);
        machine.services.settings->setBool(DefaultsKey::DeleteDuplicateClips, false);
        machine.services.settings->setInteger(DefaultsKey::ClipsLimit, 1000);
        machine.startSync();
        ASSERT_TRUE(waitFor([&] { return machine.settled(); }, 20000)) << i;
    }
    const auto allSettled = [&] {
        for (const auto& machine : team)
            if (!machine->settled())
                return false;
        return true;
    };
    // Everyone holds what the server has.
    const auto converged = [&] {
        if (!allSettled())
            return false;
        const Picture onServer = serverPicture(server());
        for (const auto& machine : team)
            if (machine->picture() != onServer)
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(converged, 20000));

    QStringList copies;
    for (int round = 0; round < kRounds; ++round) {
        // A fetch starts at once when the one before began half a second
        // ago or more.
        waitFor([] { return false; }, 600);
        for (size_t i = 0; i < team.size(); ++i) {
            SyncMachine* machine = team[i].get();
            const QString text = QStringLiteral("%1-copy%2").arg(machine->name()).arg(round);
            copies << text;
            backends[i]->copyAfterNextFetch(
                [machine, text] { machine->store().addClip(StoreTestFixture::textCopy(text)); });
        }
        // Every machine fetches at once; each copies as its fetch is
        // answered, the others hear of that copy and fetch again.
        for (const auto& machine : team)
            machine->sync->clipSetCacheOrNil()->fetchChanges();
        const bool copied = waitFor(
            [&] {
                for (const auto& backend : backends)
                    if (backend->copyPending())
                        return false;
                return true;
            },
            20000);
        ASSERT_TRUE(copied) << "round " << round;
        ASSERT_TRUE(waitFor(allSettled, 20000)) << "round " << round;
    }
    copies.sort();
    EXPECT_TRUE(waitFor(converged, 30000));

    const CloudTestOps::Changes records = CloudTestOps::fetchChanges(server(), appZone);
    ASSERT_TRUE(records.finished);
    std::vector<QPair<QDateTime, qint64>> keys;
    QStringList texts;
    for (const CloudRecord& record : records.changed) {
        if (record.recordType() != QLatin1String("Clip"))
            continue;
        keys.push_back({record.value(QStringLiteral("createdDate")).date().value_or(QDateTime()),
                        record.value(QStringLiteral("hashKey")).int64().value_or(0)});
        texts << record.value(QStringLiteral("clipText")).string().value_or(QString());
    }
    EXPECT_EQ(doubled(keys, texts).join(u' ').toStdString(), "") << "on the server";
    // Each was saved once: the copy's own push was not made again.
    for (const CloudRecord& record : records.changed)
        if (record.recordType() == QLatin1String("Clip"))
            EXPECT_EQ(record.recordChangeTag(), QStringLiteral("1"))
                << record.value(QStringLiteral("clipText"))
                       .string()
                       .value_or(QString())
                       .toStdString();
    texts.sort();
    EXPECT_EQ(texts.join(u' ').toStdString(), copies.join(u' ').toStdString()) << "on the server";

    for (const auto& machine : team) {
        keys.clear();
        texts.clear();
        for (const Clip& clip : machine->store().fetchAllClips()) {
            keys.push_back({clip.createdDate, clip.hashKey.value_or(0)});
            texts << clip.clipText;
        }
        EXPECT_EQ(doubled(keys, texts).join(u' ').toStdString(), "")
            << machine->name().toStdString();
        texts.sort();
        EXPECT_EQ(texts.join(u' ').toStdString(), copies.join(u' ').toStdString())
            << machine->name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentCopiesTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
