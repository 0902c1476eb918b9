// The clip manager opened on a large text, as a user meets it: the real
// program started on an empty store, a text copied with
// `xclip -selection clipboard -loops 3 text.txt` and stored, then "Open Clip
// Manager" chosen in the tray menu, which shows the new clip in its detail
// pane. Throughout, the program's tray icon is sent _NET_WM_PING again as
// soon as it has answered the last one (WindowPingMeter):
//   open_ping_ms   the longest wait for an answer from the click on the tray
//                  icon until the program is quiet with the window open
//                  (a desktop greys a window after 5 s without one)
//   open_busy_ms   the processor time the GUI thread spent within that wait
//   shown_ms       the click until the clip manager's window is mapped
//   close_ping_ms  the longest wait from Ctrl+W until the program is quiet
//   rss_open_MB    resident memory once quiet with the window open
//   rss_closed_MB  resident memory 20 s after the window closed
// The texts are 1, 10, 30 and 100 MB of base64 in lines of 76 characters,
// and 5 MB of base64 on one line. No wait should pass 1.5 s, and the memory
// should come back once the window is closed.
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh LargeTextWindows
// The texts are made once into the build folder.

#include "LargeTextFiles.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "StoreProbe.h"
#include "TestSession.h"
#include "Tools.h"
#include "WindowPingMeter.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int kIconTimeoutMs = 60000;
constexpr int kStoredTimeoutMs = 180000;
// The longest the window is waited for: the program answered nothing for
// minutes on 30 MB.
constexpr int kWindowTimeoutMs = 300000;
constexpr int kQuietTimeoutMs = 300000;
constexpr int kAfterCloseMs = 20000;
// A clip manager window is wider than any menu.
constexpr int kManagerMinWidth = 680;

// The text of that many bytes, in lines of 76 characters or on one line.
QString base64File(qint64 bytes, bool oneLine)
{
    return base64TextFile(QStringLiteral("base64-%1%2.txt")
                              .arg(bytes)
                              .arg(oneLine ? QStringLiteral("-line") : QString()),
                          bytes, quint64(bytes) + (oneLine ? 1 : 0), oneLine);
}

void xdotool(const QStringList& arguments)
{
    runTool(QStringLiteral("xdotool"), arguments);
}

// The program's clip manager window, once mapped; 0 when none is.
uint32_t managerWindow(qint64 pid)
{
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(pid))
        if (window.geometry.width() >= kManagerMinWidth)
            return window.id;
    return 0;
}

void BM_ClipManagerOnLargeText(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * 1000 * 1000;
    const bool oneLine = state.range(1) != 0;
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return;
    }
    const QString text = base64File(bytes, oneLine);
    if (text.isEmpty()) {
        state.SkipWithError("the text could not be made");
        return;
    }
    for (auto _ : state) {
        if (!prepareSession(QString(), {true, 500})) {
            state.SkipWithError("no session");
            return;
        }
        RunningProgram program;
        QVector<X11Probe::Window> icons;
        if (!program.start() || (icons = program.waitForIcon(kIconTimeoutMs)).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        program.waitUntilQuiet();
        icons = program.waitForIcon(kIconTimeoutMs);
        if (icons.isEmpty() || program.openTrayMenu(icons.first().geometry.center(), 5000) < 0) {
            state.SkipWithError("no menu");
            return;
        }
        const QPoint icon = icons.first().geometry.center();
        StoreProbe store;
        if (!store.isValid()) {
            state.SkipWithError("no store");
            return;
        }
        const int before = store.clips();
        if (!copyWithXclip(text)) {
            state.SkipWithError("xclip failed");
            return;
        }
        QElapsedTimer sinceCopy;
        sinceCopy.start();
        while (store.clips() <= before) {
            if (sinceCopy.elapsed() > kStoredTimeoutMs) {
                state.SkipWithError("the copy was not stored");
                return;
            }
            QThread::msleep(100);
        }
        program.waitUntilQuiet(kQuietTimeoutMs);

        WindowPingMeter pings(program.pid());
        if (!pings.start(icons.first().id)) {
            state.SkipWithError("no X connection for the pings");
            return;
        }
        QElapsedTimer sinceClick;
        sinceClick.start();
        // "Open Clip Manager" is the menu's second item.
        xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        if (!waitFor([&] { return !X11Probe::visibleWindowsOf(program.pid()).isEmpty(); }, 10000)) {
            state.SkipWithError("no menu");
            return;
        }
        for (const char* key : {"Down", "Down", "Return"}) {
            xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
            QThread::msleep(150);
        }
        uint32_t window = 0;
        waitFor([&] { return (window = managerWindow(program.pid())) != 0; }, kWindowTimeoutMs);
        const double shown = window ? msSince(sinceClick) : -1;
        program.waitUntilQuiet(kQuietTimeoutMs);
        pings.stop();
        state.counters["open_ping_ms"] = pings.longestMs();
        state.counters["open_busy_ms"] = pings.longestBusyMs();
        state.counters["shown_ms"] = shown;
        state.counters["rss_open_MB"] = residentMb(program.pid());
        state.SetIterationTime(pings.longestMs() / 1000.0);
        if (!window) {
            state.SkipWithError("the clip manager did not open");
            return;
        }

        pings.start(icons.first().id);
        xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        waitFor([&] { return managerWindow(program.pid()) == 0; }, kWindowTimeoutMs);
        program.waitUntilQuiet(kQuietTimeoutMs);
        pings.stop();
        state.counters["close_ping_ms"] = pings.longestMs();
        QThread::msleep(kAfterCloseMs);
        state.counters["rss_closed_MB"] = residentMb(program.pid());
        program.stop();
    }
}

BENCHMARK(BM_ClipManagerOnLargeText)
    ->ArgNames({"MB", "one_line"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({30, 0})
    ->Args({100, 0})
    ->Args({5, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
