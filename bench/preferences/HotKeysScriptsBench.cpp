// The Hot Keys and Script Tools panes: the Hot Keys pane made and shown, a
// recorded combination armed, a script run from Run until its interpreter
// has started, a megabyte of output shown on the test sheet, and the longest
// wait of the event loop while a busy script runs.

#include "PreferencesDesktop.h"

#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/scripts/ScriptRunner.h"
#include "preferences/scripts/ScriptTestSheet.h"
#include "preferences/scripts/ScriptToolsPane.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Adds script folders below the desktop's own directory. The base is built first, so dir is ready
// when roots() uses its path.
struct Desktop : PreferencesDesktop {
    Desktop() : folders(roots(dir.path())), files(folders) { writeFirstRunSettings(); }
    static AppFolders::Roots roots(const QString& folder)
    {
        AppFolders::Roots roots;
        roots.dataHome = folder + QStringLiteral("/data");
        roots.runtimeDir = folder + QStringLiteral("/run");
        roots.tempDir = folder + QStringLiteral("/tmp");
        QDir().mkpath(roots.runtimeDir);
        return roots;
    }
    // Must stay declared before files, which is constructed from it; members are initialised in
    // declaration order.
    AppFolders folders;
    TemporaryFiles files;
};

// Call this only while the runner is still running: a finished signal sent before the connection
// is missed, and the loop then lasts the whole timeout. It returns the same way after a timeout as
// after a finish.
void waitForFinished(ScriptRunner* runner, int timeoutMs = 10000)
{
    QEventLoop loop;
    QObject::connect(runner, &ScriptRunner::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_HotKeysPaneShown(benchmark::State& state)
{
    Desktop desktop;
    for (auto _ : state) {
        // Made anew in each pass, so construction and destruction count as well as showing.
        HotKeysPane pane(desktop.services(), desktop.hotKeys.get());
        pane.prepareToShow();
        pane.show();
        // Handles the events that showing has queued, so their work falls inside the pass.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HotKeysPaneShown)->Unit(benchmark::kMillisecond);

void BM_RecordedCombinationArmed(benchmark::State& state)
{
    Desktop desktop;
    // Two combinations taken in turn, since next goes 0, 1, 0; each call thus records a different
    // one from the call before.
    const KeyCombo combos[] = {*KeyCombo::make(38, CarbonControlKey | CarbonOptionKey),
                               *KeyCombo::make(14, CarbonControlKey)};
    int next = 0;
    for (auto _ : state) {
        desktop.hotKeys->recordHotKey(ShellHotKeys::Recorded::emoji, combos[next]);
        next = 1 - next;
    }
}
BENCHMARK(BM_RecordedCombinationArmed)->Unit(benchmark::kMicrosecond);

void BM_RunToInterpreterStarted(benchmark::State& state)
{
    Desktop desktop;
    ScriptRunner runner(desktop.files);
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 started = -1;
        // The lambda refers to clock and started, which live for one pass only, so it is connected
        // per pass and disconnected below before they go.
        const auto connection = QObject::connect(&runner, &ScriptRunner::started,
                                                 [&] { started = clock.nsecsElapsed(); });
        clock.start();
        runner.run(QStringLiteral("exit 0"), QStringLiteral("Shell"), QStringLiteral("x"));
        // A run that is already over will send no further finished signal, so there is nothing to
        // wait for.
        if (runner.isRunning())
            waitForFinished(&runner);
        QObject::disconnect(connection);
        // Only the time up to the started signal is reported, in seconds: 2,000,000 ns become
        // 0.002. Waiting for the script to end is left out.
        state.SetIterationTime(double(started) / 1e9);
    }
}
BENCHMARK(BM_RunToInterpreterStarted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_MegabyteShown(benchmark::State& state)
{
    Desktop desktop;
    ScriptToolsPane pane(desktop.services(), desktop.files);
    // A megabyte in lines of a kilobyte.
    const QString output =
        QString(QString(1023, QLatin1Char('x')) + QLatin1Char('\n')).repeated(1024);
    // The text is 1024 lines of 1024 characters, newline included. Every pass replaces the whole
    // of it and then lets the view handle its events.
    for (auto _ : state) {
        pane.testSheet().resultView()->setPlainText(output);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MegabyteShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongestEventLoopWaitDuringARun(benchmark::State& state)
{
    Desktop desktop;
    ScriptRunner runner(desktop.files);
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer ticker;
        // Each tick measures the gap since the one before and keeps the largest. Ticks at 5, 10
        // and 47 ms give gaps of 5, 5 and 37, so longest ends at 37; an idle loop stays near the 5
        // ms interval.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = qMax(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        // Started before run(), with last at 0, so time that run() itself blocks shows up in the
        // first gap.
        clock.start();
        ticker.start(5);
        // Prints 200,000 lines, to keep output arriving while the ticker runs.
        runner.run(QStringLiteral("import sys\nfor i in range(200000): print(i)"),
                   QStringLiteral("Python"), QString());
        // The ticks are delivered by the event loop in here, the same one that serves the runner.
        waitForFinished(&runner);
        // The reported time is the longest gap, not the length of the run; 37 ms is passed on as
        // 0.037 s.
        state.SetIterationTime(double(longest) / 1e3);
    }
}
BENCHMARK(BM_LongestEventLoopWaitDuringARun)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
