// Sync between machines on each backend (the embedded file; a throw-away
// PostgreSQL cluster on loopback, fsync on).
//
// Targets: the first fetch of 20 sets × 500 clips (one in ten a 500 KB
// image) into an empty store under 60 s on PostgreSQL, with no GUI-thread
// stall over 100 ms; a copy on A in B's store in 2 s median.
// TESSARINE_SYNC_BENCH_CLIPS sets the clips per set (500 by default).

#include "CloudTestWorld.h"
#include "GuiStallMeter.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"
#include "bench/BenchTools.h"

#include "platform/cloud/CloudAsset.h"
#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudReference.h"
#include "platform/cloud/CloudService.h"
#include "store/model/ClipDictionary.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <QElapsedTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// Each call makes a fresh record name, an upper-case UUID without braces, so records built here
// never overwrite one another.
CloudRecordID newID()
{
    return CloudRecordID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), zone);
}

int clipsPerSet()
{
    // An unset or non-numeric variable reads as 0, so unset, malformed, zero and negative values
    // all end in the default of 500.
    const int n = qEnvironmentVariableIntValue("TESSARINE_SYNC_BENCH_CLIPS");
    return n > 0 ? n : 500;
}

bool openAccount(CloudBackendKind kind, CloudTestWorld::Account* account, benchmark::State& state)
{
    // Set before newAccount(), so the setting is in place when the account is made.
    CloudTestWorld::instance().setDurableCluster(true);
    QString error;
    *account = CloudTestWorld::instance().newAccount(kind, &error);
    // Failure shows only in the error text. The run is then marked as failed, and the caller has
    // to return without using the account.
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

// 20 sets of clips put on the server by another machine.
bool fillServer(const std::shared_ptr<CloudDatabase>& database, int perSet)
{
    // A true result here means the zone could not be made.
    if (CloudTestOps::createZone(database, zone))
        return false;
    // The fixed seed gives the same random sequence, and so the same image input, in every run.
    std::mt19937_64 random(7);
    const ClipDictionary text = StoreTestFixture::textDictionary(QStringLiteral("some text"));
    const QByteArray image = noisePng(random, 354); // about 500 KB
    QList<CloudRecord> batch;
    // The batch is emptied whether or not the save worked; a failed save ends the whole fill, so
    // nothing is sent again.
    const auto flush = [&] {
        const bool ok = !CloudTestOps::modifyRecords(database, batch, {}, false).error;
        batch.clear();
        return ok;
    };
    // Starting a day back keeps the creation dates in the past: with 500 clips a set, the last one
    // is 19 * 1000 + 499 = 19499 s after base, about five and a half hours.
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int s = 0; s < 20; ++s) {
        CloudRecord set(QStringLiteral("Clipset"), newID());
        set.setValue(QStringLiteral("name"), s == 0   ? QStringLiteral("History")
                                             : s == 1 ? QStringLiteral("Favorites")
                                                      : QStringLiteral("Set %1").arg(s));
        set.setValue(QStringLiteral("createdDate"), base.addSecs(s));
        // The set is saved by itself before any of its clips is queued, so the reference each clip
        // carries points to a record the server already has.
        if (!CloudTestOps::modifyRecords(database, {set}).finished)
            return false;
        for (int c = 0; c < perSet; ++c) {
            CloudRecord clip(QStringLiteral("Clip"), newID());
            const QString body = QStringLiteral("clip %1 of set %2").arg(c).arg(s);
            clip.setValue(QStringLiteral("clipText"), body);
            // Unique over all sets as long as a set has at most 100000 clips: clip 7 of set 3 gets
            // 300008. The + 1 keeps the very first key from being 0.
            clip.setValue(QStringLiteral("hashKey"), qint64(s * 100000 + c + 1));
            // Clips 0, 10, 20 and so on are the images; the same test picks category and asset
            // below, and the three must agree. With 500 clips a set that makes 50 images a set and
            // 1000 in all, about 500 MB.
            clip.setValue(QStringLiteral("osType"), qint64(c % 10 == 0 ? 2 : 0));
            clip.setValue(QStringLiteral("isSystemClip"), false);
            clip.setValue(QStringLiteral("createdDate"), base.addSecs(s * 1000 + c));
            clip.setValue(QStringLiteral("category"),
                          c % 10 == 0 ? QStringLiteral("Image") : QStringLiteral("Text"));
            clip.setValue(QStringLiteral("dataDictionaryAsset"),
                          CloudAsset::withBytes(c % 10 == 0 ? image : QByteArray("text-archive")));
            clip.setValue(QStringLiteral("clipset"),
                          CloudReference(set.recordID(), CloudReference::Action::DeleteSelf));
            batch << clip;
            // A full batch holds ten images, so one request carries about 5 MB. The batch is not
            // flushed at the end of a set and may span several.
            if (batch.size() == 100 && !flush())
                return false;
        }
    }
    // Sends what is left over: 33 clips a set make 660, six full batches and a last one of 60.
    // With 500 a set nothing remains.
    return batch.isEmpty() || flush();
}

void firstFetch(benchmark::State& state, CloudBackendKind kind)
{
    CloudTestWorld::Account account;
    if (!openAccount(kind, &account, state))
        return;
    const int perSet = clipsPerSet();
    QElapsedTimer filling;
    filling.start();
    {
        // The filling service lives only in this block, so it is gone before the measured machine
        // starts.
        auto service = CloudTestWorld::instance().service(account);
        if (!fillServer(service->defaultContainer()->privateCloudDatabase(), perSet)) {
            state.SkipWithError("the server could not be filled");
            return;
        }
    }
    state.counters["server_fill_s"] = filling.elapsed() / 1000.0;
    for (auto _ : state) {
        // Built before the timer starts, so setting up the machine and its store is not part of
        // the measured time.
        SyncMachine machine(QStringLiteral("A"), account);
        GuiStallMeter stalls(100);
        QElapsedTimer timer;
        timer.start();
        stalls.start();
        machine.startSync();
        // Both conditions are needed: settled() says nothing about how many clips came, and the
        // count says nothing about sync being done. The limit of ten minutes lies far above the 60
        // s target, so a slow run still yields a figure.
        const bool done = waitFor(
            [&] { return machine.settled() && machine.store().clipsCount() >= 20 * perSet; },
            600000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        stalls.stop();
        state.counters["longest_stall_ms"] = stalls.longestMs();
        state.counters["stalls_over_100ms"] = stalls.notableStalls();
        state.counters["clips"] = double(machine.store().clipsCount());
        if (!done)
            state.SkipWithError("the fetch did not finish");
    }
}

void copyToOtherMachine(benchmark::State& state, CloudBackendKind kind)
{
    CloudTestWorld::Account account;
    if (!openAccount(kind, &account, state))
        return;
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    a.startSync();
    waitFor([&] { return a.settled(); }, 30000);
    b.startSync();
    waitFor([&] { return b.settled(); }, 30000);
    spinEvents(500);
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        // The number grows with each iteration, so the wait below can only be met by this
        // iteration's copy, not by an earlier one.
        const QString text = QStringLiteral("copy %1").arg(++n);
        QElapsedTimer timer;
        timer.start();
        a.store().addNewClip(QStringLiteral("History"), StoreTestFixture::textDictionary(text),
                             text);
        // An empty clipText stands for a clip B does not have yet.
        const bool arrived =
            waitFor([&] { return !b.clipWithText(text).clipText.isEmpty(); }, 10000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!arrived) {
            state.SkipWithError("the copy did not arrive");
            return;
        }
    }
    // The library reports a mean by default, while the target is a median. With 20 samples this
    // takes index 10, the upper of the two middle values.
    std::sort(times.begin(), times.end());
    if (!times.empty())
        state.counters["median_ms"] = times[times.size() / 2];
}

} // namespace

// The count is fixed because the library would otherwise choose it by calling the function again,
// with a new account and a new fill each time.
BENCHMARK_CAPTURE(firstFetch, embedded, CloudBackendKind::Embedded)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstFetch, postgres, CloudBackendKind::Postgres)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(copyToOtherMachine, embedded, CloudBackendKind::Embedded)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyToOtherMachine, postgres, CloudBackendKind::Postgres)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
