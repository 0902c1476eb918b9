// The running program over the same 100,000 texts of about 100 bytes kept in
// History alone, in 50 clip sets of 2,000 or in 200 sets of 500 (and 10,000
// texts in 200 sets of 50), measured from the outside as a user meets it.
// Each round starts the program on a copy of the store ("ClipsLimit" 500)
// and measures:
//   private_MB       private memory once the program is quiet after its
//                    start (smaps_rollup)
//   private_dirty_MB the part of it the program wrote (the rest is pages of
//                    libraries no other running program maps)
//   start_cpu_s      CPU used from the launch until then
//   settle_ms        launch until the program is quiet
//   first_set_ms     the tray menu's "Clip Sets", then Right on its first set
//                    after History, until that set's submenu is on the
//                    screen (its first opening)
//   last_set_ms      the same for its last set with clips
// What the program holds after its start should not grow with the number of
// sets the same clips are kept in, and a set's submenu should open as fast
// in every store.
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh ClipSets
// The stores are built once into the build folder.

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

constexpr int kIconTimeoutMs = 60000;
constexpr int kRounds = 3;

void key(const char* name)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)});
    QThread::msleep(250);
}

int windowsOf(const RunningProgram& program)
{
    return int(X11Probe::visibleWindowsOf(program.pid()).size());
}

// In the open "Clip Sets" submenu, whose first item is highlighted: the set
// `downs` items below it, or with `downs` 0 the last set (above "?"), opened
// with Right; the milliseconds until its submenu shows, -1 when it didn't.
double openSetSubmenu(const RunningProgram& program, int downs)
{
    const int before = windowsOf(program);
    if (downs == 0) {
        key("End");
        key("Up");
    }
    for (int i = 0; i < downs; ++i)
        key("Down");
    QElapsedTimer timer;
    timer.start();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Right")});
    const bool shown = waitFor([&] { return windowsOf(program) > before; }, 30000);
    const double ms = shown ? double(timer.nsecsElapsed()) / 1e6 : -1;
    key("Left");
    key("Home");
    return ms;
}

// The tray menu opened on the icon, then its "Clip Sets" submenu; false
// when either did not show.
bool openClipSets(const RunningProgram& program, const QPoint& icon)
{
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    if (!waitFor([&] { return windowsOf(program) == 1; }, 20000))
        return false;
    QThread::msleep(600);
    for (int i = 0; i < 3; ++i)
        key("Down");
    key("Right");
    return waitFor([&] { return windowsOf(program) == 2; }, 20000);
}

void closeMenus(const RunningProgram& program)
{
    for (int i = 0; i < 4 && windowsOf(program) > 0; ++i)
        key("Escape");
    waitFor([&] { return windowsOf(program) == 0; }, 10000);
}

void BM_ClipSetsAtStart(benchmark::State& state)
{
    FullStoreBuilder::Shape shape;
    shape.clipSets = int(state.range(0));
    shape.clipsPerSet = int(state.range(1));
    shape.imageEvery = 0;
    const QString built = FullStoreBuilder::ensureBuilt(
        QStringLiteral(TESSARINE_BENCH_APP_DIR) +
            QStringLiteral("/store-sets-%1x%2").arg(shape.clipSets).arg(shape.clipsPerSet),
        shape);
    if (built.isEmpty() || !TestSession::instance().startTrayHost()) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    std::vector<double> privateMb, dirtyMb, startCpu, settle, firstSet, lastSet;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!prepareSession(built, {true, 500})) {
                state.SkipWithError("no session");
                return;
            }
            RunningProgram program;
            QElapsedTimer launch;
            launch.start();
            QVector<X11Probe::Window> icons;
            if (!program.start() || (icons = program.waitForIcon(kIconTimeoutMs)).isEmpty()) {
                state.SkipWithError("no tray icon");
                return;
            }
            program.waitUntilQuiet();
            settle.push_back(msSince(launch));
            startCpu.push_back(processCpuSeconds(program.pid()));
            const ProcessMemory memory = processMemory(program.pid());
            privateMb.push_back(double(memory.ussKb) / 1024.0);
            dirtyMb.push_back(double(memory.privateDirtyKb) / 1024.0);

            const QPoint centre = icons.first().geometry.center();
            // A busy machine may lose a key of the way there: tried again.
            bool open = false;
            for (int attempt = 0; attempt < 3 && !open; ++attempt) {
                open = openClipSets(program, centre);
                if (!open)
                    closeMenus(program);
            }
            // Without it, the round gives its memory alone (the submenus'
            // figures are -1 when no round gave them).
            if (!open) {
                closeMenus(program);
                program.stop();
                continue;
            }
            // Below "New Clip Set...": History, then the first other set.
            // History alone: its own submenu is the one with clips.
            if (shape.clipSets == 1) {
                lastSet.push_back(openSetSubmenu(program, 1));
            } else {
                firstSet.push_back(openSetSubmenu(program, 2));
                lastSet.push_back(openSetSubmenu(program, 0));
            }
            closeMenus(program);
            program.stop();
        }
        state.SetIterationTime(median(privateMb));
    }
    state.counters["private_MB"] = median(privateMb);
    state.counters["private_dirty_MB"] = median(dirtyMb);
    state.counters["start_cpu_s"] = median(startCpu);
    state.counters["settle_ms"] = median(settle);
    if (shape.clipSets > 1)
        state.counters["first_set_ms"] = median(firstSet);
    state.counters["last_set_ms"] = median(lastSet);
}

BENCHMARK(BM_ClipSetsAtStart)
    ->Args({1, 100000})
    ->Args({50, 2000})
    ->Args({200, 500})
    ->Args({200, 50})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
