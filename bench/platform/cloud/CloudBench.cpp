// The cloud layer on each backend (the embedded file; a throw-away
// PostgreSQL cluster on loopback, fsync on).
//
// Targets: 1,000 single-record saves under 5 s; a full fetch of 10,000
// records with 1 KB assets under 2 s; A's save to B's push under 200 ms
// median on PostgreSQL, 500 ms on the embedded file.

#include "CloudTestWorld.h"

#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "platform/cloud/CloudService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace CloudTestOps;

namespace {

// Measures saves, fetches and push delivery on a cloud account made anew for each benchmark run.
// registerAll enters four benchmarks for each of two backend kinds while the program's static
// objects are being set up. Each benchmark opens a Bench for its account, service, database and
// zone, prepares its data, and times the work itself with QElapsedTimer. It passes that time to
// SetIterationTime in seconds, so making the account and the zone stays out of the results.
const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// Makes a clip record around the given bytes. The fresh UUID in its ID makes each save create a
// new record instead of updating an earlier one; the other fields, apart from the date, are the
// same every time, so records differ little in size.
CloudRecord clipRecord(const QByteArray& data)
{
    CloudRecord record(
        QStringLiteral("Clip"),
        CloudRecordID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), zone));
    record.setValue(QStringLiteral("clipText"), QStringLiteral("a clip of some text"));
    record.setValue(QStringLiteral("hashKey"), qint64(1234567890123));
    record.setValue(QStringLiteral("createdDate"), QDateTime::currentDateTimeUtc());
    record.setValue(QStringLiteral("dataDictionaryAsset"), CloudAsset::withBytes(data));
    return record;
}

// What one benchmark run needs to reach the cloud. The account is kept as well as the service, so
// that pushLatency can open a second service on it.
struct Bench {
    CloudTestWorld::Account account;
    std::unique_ptr<CloudService> service;
    std::shared_ptr<CloudDatabase> database;

    // Asks for the durable cluster before the account is made, then opens the service and creates
    // the zone the records go into. On failure it has already called SkipWithError, so a caller
    // only has to return before its loop.
    bool open(CloudBackendKind kind, benchmark::State& state)
    {
        CloudTestWorld::instance().setDurableCluster(true);
        QString error;
        account = CloudTestWorld::instance().newAccount(kind, &error);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        service = CloudTestWorld::instance().service(account);
        database = service->defaultContainer()->privateCloudDatabase();
        // createZone gives back an error, so a true result means failure.
        if (createZone(database, zone)) {
            state.SkipWithError("the zone could not be made");
            return false;
        }
        return true;
    }
};

// Saves 1000 records strictly one after another: each modifyRecords returns its outcome before the
// next record is made. Building the records is inside the time here, unlike in queuedSingleSaves.
void singleSaves(benchmark::State& state, CloudBackendKind kind)
{
    Bench bench;
    if (!bench.open(kind, state))
        return;
    const QByteArray data(1024, 'd');
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 1000; ++i) {
            if (modifyRecords(bench.database, {clipRecord(data)}).error) {
                state.SkipWithError("a save failed");
                return;
            }
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The same saves queued at one moment (as a client hands over what it has
// to upload), each its own operation with its own completion.
void queuedSingleSaves(benchmark::State& state, CloudBackendKind kind)
{
    Bench bench;
    if (!bench.open(kind, state))
        return;
    const QByteArray data(1024, 'q');
    for (auto _ : state) {
        // Made before the timer starts, so only building the operations, queueing them and waiting
        // are timed.
        QList<CloudRecord> records;
        for (int i = 0; i < 1000; ++i)
            records.append(clipRecord(data));
        int finished = 0;
        bool failed = false;
        CloudOperationQueue queue;
        QElapsedTimer timer;
        timer.start();
        for (const CloudRecord& record : std::as_const(records)) {
            auto operation = std::make_shared<CloudModifyRecordsOperation>(
                QList<CloudRecord>{record}, QList<CloudRecordID>{});
            // Runs once for each operation. It captures the counters by reference, and failed
            // stays true once any save has reported an error.
            operation->modifyRecordsCompletionBlock = [&](const QList<CloudRecord>&,
                                                          const QList<CloudRecordID>&,
                                                          const std::optional<CloudError>& error) {
                failed = failed || error.has_value();
                ++finished;
            };
            operation->setDatabase(bench.database);
            queue.addOperation(operation);
        }
        // The wait comes first in the condition, so failed is read only after all 1000 completions
        // have been counted or the wait has given up.
        if (!waitFor([&] { return finished == 1000; }, 60000) || failed) {
            state.SkipWithError("a save failed");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// Fills the zone with 20 batches of 500, which is 10,000 records, before the timed loop. The
// batches go straight to the backend, without an operation for each record.
void fullFetch(benchmark::State& state, CloudBackendKind kind)
{
    Bench bench;
    if (!bench.open(kind, state))
        return;
    const QByteArray data(1024, 'f');
    std::shared_ptr<CloudBackend> backend = bench.service->backend();
    for (int batch = 0; batch < 20; ++batch) {
        QList<CloudRecord> records;
        for (int i = 0; i < 500; ++i)
            records.append(clipRecord(data));
        if (backend->modifyRecords(records, {}, true).error) {
            state.SkipWithError("the records could not be saved");
            return;
        }
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // No earlier position is passed in, so each pass asks for the whole zone again, and the
        // count below checks that all of it came.
        const Changes all = fetchChanges(bench.database, zone);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (all.changed.size() != 10000)
            state.SkipWithError("the fetch missed records");
    }
}

// Times from the start of a save on service a until service b, on the same account, has counted a
// push. The subscription, the counter and b's registration are all in place before the first save.
void pushLatency(benchmark::State& state, CloudBackendKind kind)
{
    Bench a;
    if (!a.open(kind, state))
        return;
    auto b = CloudTestWorld::instance().service(a.account);
    saveSubscription(a.database, QStringLiteral("Private"));
    const PushCounter pushes(*b);
    b->registerForRemoteNotifications();
    // The condition is never true, so this simply waits out its time and lets the registration
    // settle before measuring.
    waitFor([] { return false; }, 1000);
    const QByteArray data(1024, 'p');
    std::vector<double> samples;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            // Read before the save, so a push that arrives while modifyRecords is still running
            // counts too.
            const int before = pushes.count();
            QElapsedTimer timer;
            timer.start();
            modifyRecords(a.database, {clipRecord(data)});
            if (!waitFor([&] { return pushes.count() > before; }, 5000)) {
                state.SkipWithError("a push did not come");
                return;
            }
            samples.push_back(timer.nsecsElapsed() / 1e6);
            // A short pause between samples, so that a late push from this save is less likely to
            // be taken for the next one's.
            waitFor([] { return false; }, 20);
        }
        std::sort(samples.begin(), samples.end());
        // With 30 samples the index is 15, the sixteenth smallest and so the upper of the two
        // middle values. Samples are in milliseconds, and dividing by 1e3 gives the seconds
        // SetIterationTime expects.
        state.SetIterationTime(samples[samples.size() / 2] / 1e3);
    }
    state.counters["median_ms"] = samples[samples.size() / 2];
    // The samples were sorted in the loop, so the last is the largest.
    state.counters["max_ms"] = samples.back();
}

// Registers each benchmark under a name ending in its backend kind, and hands that kind on as the
// extra argument. UseManualTime makes the library report the times given to SetIterationTime. One
// pass is enough where it already holds many saves; the fetch only reads, so its three passes see
// the same records.
void registerAll()
{
    for (CloudBackendKind kind : {CloudBackendKind::Embedded, CloudBackendKind::Postgres}) {
        const std::string name = kindName(kind).toStdString();
        benchmark::RegisterBenchmark(("Cloud/1000SingleSaves/" + name).c_str(), singleSaves, kind)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Cloud/1000QueuedSingleSaves/" + name).c_str(),
                                     queuedSingleSaves, kind)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Cloud/FullFetch10000/" + name).c_str(), fullFetch, kind)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Cloud/SaveToPushMedian/" + name).c_str(), pushLatency, kind)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// The comma expression runs registerAll for its effect and yields true, so the benchmarks are
// registered before main begins.
const bool registered = (registerAll(), true);

} // namespace
