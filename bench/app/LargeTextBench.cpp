// A copy of 100 MB of text, as a user meets it: the real program started on
// an empty store, then three times 100 MB of base64 text (a different one each
// time) copied with `xclip -selection clipboard -loops 3 big.txt`. From the
// copy until 20 s after its clip is in the store the tray menu is opened
// again and again (a press on the icon until the menu is on the screen, then
// Escape), and the resident memory is read 20 s after the store:
//   menu_during_ms  the longest wait for the menu from the copy until its
//                   clip is stored (over the three copies)
//   menu_after_ms   the longest from the store until 20 s after it
//   stored_s        the copy until its clip is in the store (median)
//   rss_N_MB        resident memory (VmRSS) 20 s after the Nth store
//   rss_start_MB    the same once quiet after the start, before any copy
// The menu should open within 1.5 s throughout, and the memory should come
// back to about what the program holds with the copy on the clipboard.
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh LargeText
// The texts are made once into the build folder.

#include "LargeTextFiles.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "StoreProbe.h"
#include "TestSession.h"
#include "Tools.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kIconTimeoutMs = 60000;
constexpr int kCopies = 3;
constexpr qint64 kTextBytes = 100'000'000;
// How long after the store the menu is tried and the memory read.
constexpr int kAfterStoreMs = 20000;
// The longest a copy may take to be stored.
constexpr int kStoredTimeoutMs = 180000;
// The longest wait for one opening of the menu.
constexpr int kMenuTimeoutMs = 60000;

QString base64File(int variant)
{
    return base64TextFile(QStringLiteral("base64-100mb-%1.txt").arg(variant), kTextBytes,
                          quint64(variant) * 7919 + 1, false);
}

void BM_LargeTextCopy(benchmark::State& state)
{
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return;
    }
    QStringList texts;
    for (int i = 0; i < kCopies; ++i) {
        const QString text = base64File(i);
        if (text.isEmpty()) {
            state.SkipWithError("the text could not be made");
            return;
        }
        texts << text;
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
        // The tray host may still have moved the icon as it laid out its
        // panel: its place is read again once the program is quiet.
        icons = program.waitForIcon(kIconTimeoutMs);
        if (icons.isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        const QPoint icon = icons.first().geometry.center();
        // The store is there once the first menu has been made.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt)
            opened = program.openTrayMenu(icon, 5000) >= 0;
        if (!opened) {
            state.SkipWithError("no menu");
            return;
        }
        program.waitUntilQuiet();
        state.counters["rss_start_MB"] = residentMb(program.pid());
        StoreProbe store;
        if (!store.isValid()) {
            state.SkipWithError("no store");
            return;
        }
        double during = 0;
        double after = 0;
        std::vector<double> stored;
        for (int copy = 0; copy < kCopies; ++copy) {
            const int before = store.clips();
            if (!copyWithXclip(texts.at(copy))) {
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
                const double ms = program.openTrayMenu(icon, kMenuTimeoutMs);
                during = std::max(during, ms < 0 ? double(kMenuTimeoutMs) : ms);
            }
            stored.push_back(double(sinceCopy.elapsed()) / 1000.0);
            QElapsedTimer sinceStore;
            sinceStore.start();
            while (sinceStore.elapsed() < kAfterStoreMs) {
                const double ms = program.openTrayMenu(icon, kMenuTimeoutMs);
                after = std::max(after, ms < 0 ? double(kMenuTimeoutMs) : ms);
                QThread::msleep(200);
            }
            state.counters[QStringLiteral("rss_%1_MB").arg(copy + 1).toStdString()] =
                residentMb(program.pid());
        }
        state.counters["menu_during_ms"] = during;
        state.counters["menu_after_ms"] = after;
        state.counters["stored_s"] = median(stored);
        state.SetIterationTime(std::max(during, after) / 1000.0);
        program.stop();
    }
}

BENCHMARK(BM_LargeTextCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
