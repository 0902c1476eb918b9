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
#include "StoreProbe.h"
#include "TestSession.h"
#include "XclipCopier.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int kIconTimeoutMs = 30000;
constexpr int kCopyTimeoutMs = 10000;

// Milliseconds from the copy to its row in the store; -1 when it never came.
double timeToStore(StoreProbe& store, XclipCopier& copier, const QByteArray& text)
{
    if (!copier.copyText(text))
        return -1;
    QElapsedTimer timer;
    timer.start();
    while (!store.newestIs(text)) {
        if (timer.elapsed() > kCopyTimeoutMs)
            return -1;
        QThread::usleep(200);
    }
    return msSince(timer);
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
    XclipCopier copier;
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
        const double firstMs = timeToStore(store, copier, first);
        state.PauseTiming();
        if (firstMs < 0) {
            state.SkipWithError("the first copy was not stored");
            return;
        }
        state.SetIterationTime(firstMs / 1000.0);
        firsts.push_back(firstMs);
        const double secondMs = timeToStore(
            store, copier, QByteArray("second ") + first.mid(QByteArray("first ").size()));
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
