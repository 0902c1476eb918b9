// The first copy after a start, as a user with many clips kept meets it: the
// real program started over a History of 10,000, 40,000 and 100,000 texts
// ("SaveClips" on, a limit above them all), then a copy made with xclip,
// timed from the moment the clipboard is xclip's to the clip's row in the
// store; a copy made as soon as that row is there is timed the same way (it
// waits for whatever the first copy set off). The first copy should cost
// what the second does, whatever the store holds.
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh FirstCapture
// The stores are built once into the build folder. Counters are medians of
// the rounds: first_copy_ms, second_copy_ms.

#include "ProgramSession.h"
#include "RunningProgram.h"
#include "TestSession.h"

#include "store/persistence/StoreDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kIconTimeoutMs = 30000;
constexpr int kCopyTimeoutMs = 10000;

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Whether the program's newest stored clip has this text, read the way
// another process can (the program writes in WAL mode). The newest row is
// found by its id, so asking costs the same over any number of clips.
class StoreProbe {
public:
    StoreProbe()
    {
        const QString file =
            StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName();
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 50);
        sqlite3_prepare_v2(m_db, "SELECT clip_text FROM clips ORDER BY id DESC LIMIT 1", -1,
                           &m_find, nullptr);
    }
    ~StoreProbe()
    {
        sqlite3_finalize(m_find);
        sqlite3_close(m_db);
    }
    bool isValid() const { return m_find; }
    bool holds(const QByteArray& text)
    {
        sqlite3_reset(m_find);
        if (sqlite3_step(m_find) != SQLITE_ROW)
            return false;
        const auto* newest = static_cast<const char*>(sqlite3_column_blob(m_find, 0));
        const int size = sqlite3_column_bytes(m_find, 0);
        return size == text.size() && std::equal(text.cbegin(), text.cend(), newest);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_find = nullptr;
};

// xclip copies the text (from a file: nothing here feeds a pipe) and returns
// once the clipboard is its child's.
bool copyWithXclip(QTemporaryDir& folder, const QByteArray& text)
{
    static int files = 0;
    const QString file = folder.filePath(QString::number(files++));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return false;
    out.close();
    QProcess xclip;
    xclip.setStandardInputFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-i"), file});
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

// Milliseconds from the copy to its row in the store; -1 when it never came.
double timeToStore(StoreProbe& store, QTemporaryDir& folder, const QByteArray& text)
{
    if (!copyWithXclip(folder, text))
        return -1;
    QElapsedTimer timer;
    timer.start();
    while (!store.holds(text)) {
        if (timer.elapsed() > kCopyTimeoutMs)
            return -1;
        QThread::usleep(200);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_FirstCopyAfterAStart(benchmark::State& state)
{
    const int clips = int(state.range(0));
    const QString built = ensureTextStore(QStringLiteral(TESSARINE_BENCH_APP_DIR) +
                                              QStringLiteral("/store-texts-%1").arg(clips),
                                          clips);
    if (built.isEmpty() || !TestSession::instance().startTrayHost()) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    QTemporaryDir folder;
    std::vector<double> firsts, seconds;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A copy of the built store, so every round starts from the same one;
        // every clip is kept.
        if (!prepareSession(built, {true, 1000000})) {
            state.SkipWithError("no session");
            return;
        }
        RunningProgram program;
        if (!program.start() || program.waitForIcon(kIconTimeoutMs).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        // Settled: what a start does after its icon shows is done.
        QThread::sleep(3);
        StoreProbe store;
        if (!store.isValid()) {
            state.SkipWithError("no store");
            return;
        }
        const QByteArray first =
            QStringLiteral("first copy of round %1 over %2 clips").arg(round).arg(clips).toUtf8();
        state.ResumeTiming();
        const double firstMs = timeToStore(store, folder, first);
        state.PauseTiming();
        if (firstMs < 0) {
            state.SkipWithError("the first copy was not stored");
            return;
        }
        state.SetIterationTime(firstMs / 1000.0);
        firsts.push_back(firstMs);
        const double secondMs = timeToStore(
            store, folder, QByteArray("second ") + first.mid(QByteArray("first ").size()));
        if (secondMs >= 0)
            seconds.push_back(secondMs);
        program.stop();
        ++round;
        state.ResumeTiming();
    }
    state.counters["first_copy_ms"] = median(firsts);
    state.counters["second_copy_ms"] = median(seconds);
}

BENCHMARK(BM_FirstCopyAfterAStart)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
