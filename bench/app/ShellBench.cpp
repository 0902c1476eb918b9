// The running program, measured from the outside as a user meets it: the
// real Tessarine binary under the benchmark's X server with a window manager
// and a tray host, over the largest store (250 clip sets of 500 clips, one in
// ten a ~500 KB image) and over 10,000 short texts.
//
// Run with --x11 (scripts/run-benchmarks.sh does).

#include "FullStoreBuilder.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "bench/ProcessStatus.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

QString storeFor(const std::string& which)
{
    const QString root = QStringLiteral(TESSARINE_BENCH_APP_DIR);
    if (which == "full")
        return FullStoreBuilder::ensureBuilt(root + QStringLiteral("/store-full"));
    return ensureTextStore(root + QStringLiteral("/store-texts"));
}

// Launch to tray icon, with the memory and idle CPU of the running program.
void BM_StartUpToTrayIcon(benchmark::State& state, const std::string& which)
{
    const QString built = storeFor(which);
    if (built.isEmpty() || !TestSession::instance().startTrayHost() || !prepareSession(built)) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    double rss = 0;
    double idle = 0;
    for (auto _ : state) {
        RunningProgram program;
        QElapsedTimer timer;
        timer.start();
        if (!program.start() || program.waitForIcon(20000).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        // Settled: the first menus are built a moment after the icon shows.
        QThread::msleep(1500);
        rss = std::max(rss, double(processStatusKb("VmRSS:", program.pid())) / 1024.0);
        const double before = processCpuSeconds(program.pid());
        QThread::sleep(10);
        idle = std::max(idle, (processCpuSeconds(program.pid()) - before) / 10.0 * 100.0);
        program.stop();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["idle_cpu_percent"] = idle;
}

// A click on the tray icon until the menu is on the screen.
void BM_StatusMenuShown(benchmark::State& state, const std::string& which)
{
    const QString built = storeFor(which);
    if (built.isEmpty() || !TestSession::instance().startTrayHost() || !prepareSession(built)) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    RunningProgram program;
    QVector<X11Probe::Window> icons;
    if (!program.start() || (icons = program.waitForIcon(20000)).isEmpty()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(1500);
    const QPoint centre = icons.first().geometry.center();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                        QString::number(centre.y())});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The press opens the menu (xdotool's click waits ~100 ms before its
        // release, which the user's click doesn't).
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        bool shown = false;
        while (timer.elapsed() < 5000) {
            if (!X11Probe::visibleWindowsOf(program.pid()).isEmpty()) {
                shown = true;
                break;
            }
            QThread::usleep(500);
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!shown) {
            state.SkipWithError("the menu did not show");
            return;
        }
        state.PauseTiming();
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        waitFor([&] { return X11Probe::visibleWindowsOf(program.pid()).isEmpty(); }, 5000);
        QThread::msleep(200);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_StartUpToTrayIcon, full_store, std::string("full"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_StartUpToTrayIcon, ten_thousand_texts, std::string("texts"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_StatusMenuShown, full_store, std::string("full"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StatusMenuShown, ten_thousand_texts, std::string("texts"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
