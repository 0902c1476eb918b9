#include "tests/clipboard/engine/EngineTestSupport.h"

#include "GuiStallMeter.h"
#include "Tools.h"
#include "clipboard/transforms/ImageTransforms.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "tests/platform/clipboard/ClipboardTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

#include <unistd.h>

// Another X11Clipboard of this process has a connection of its own, so its
// writes reach the engine's clipboard as another program's copies.

namespace {

bool spinUntil(const std::function<bool()>& predicate, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct Engine {
    QTemporaryDir folder;
    std::unique_ptr<RealEngine> engine;
    int commits = 0;

    Engine()
    {
        engine = std::make_unique<RealEngine>(folder.filePath(QStringLiteral("Store")),
                                              folder.filePath(QStringLiteral("settings.plist")));
        QObject::connect(engine->clipboard.get(), &Clipboard::copyCommitted,
                         [this](qint64) { ++commits; });
    }
};

// From another program's copy (its ownership reaching the X server) to the
// clip committed in the store.
void copyToCommit(benchmark::State& state, const std::function<ClipboardContent(int)>& copyOf)
{
    Engine engine;
    X11Clipboard other;
    if (!engine.engine->isValid() || !other.isValid()) {
        state.SkipWithError("no X11 display (run with --x11)");
        return;
    }
    engine.engine->clipboard->startWatching();
    int serial = 0;
    for (auto _ : state) {
        const ClipboardContent content = copyOf(++serial);
        const int before = engine.commits;
        other.writeContent(content);
        QElapsedTimer clock;
        clock.start();
        if (!spinUntil([&] { return engine.commits > before; })) {
            state.SkipWithError("the copy was not committed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// How often the threads of the process have been put on a processor so far
// (the third field of each thread's schedstat): its wake-ups.
qint64 wakeUps(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().simplified().split(' ').value(2).toLongLong();
    }
    return total;
}

qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces): utime is the
    // 14th field of the line, stime the 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

} // namespace

// A tick when nothing was copied (the clipboard starts one on every change).
static void BM_IdleTick(benchmark::State& state)
{
    Engine engine;
    if (!engine.engine->isValid()) {
        state.SkipWithError("no X11 display (run with --x11)");
        return;
    }
    Clipboard& clipboard = *engine.engine->clipboard;
    for (auto _ : state)
        clipboard.checkForChangesInClipboard();
}
BENCHMARK(BM_IdleTick);

static void BM_CopyToCommit_Text1KB(benchmark::State& state)
{
    copyToCommit(state, [](int serial) {
        ClipboardContent content;
        content.setString(ClipboardType::String,
                          QStringLiteral("%1 ").arg(serial) + QString(1024, u'x'));
        return content;
    });
}
BENCHMARK(BM_CopyToCommit_Text1KB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

static void BM_CopyToCommit_Png5MB(benchmark::State& state)
{
    const QByteArray png = noisePng(1295, 1295);
    state.counters["png_bytes"] = double(png.size());
    copyToCommit(state, [&png](int serial) {
        ClipboardContent content;
        QByteArray data = png;
        // A distinct image each time (the last bytes are the end chunk's
        // checksum, which nobody checks before the store).
        data[data.size() - 1] = char(serial);
        content.setData(ClipboardType::PNG, data);
        return content;
    });
}
BENCHMARK(BM_CopyToCommit_Png5MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// A photo of 640 x 480 resized to 10000 x 10000, as "Resize Image..." offers
// it (TIFF and PNG, the sizes of a photo's: its grain doesn't compress), from
// another program's copy to the clip committed: counters longest_stall_ms, the
// longest the GUI thread went without turning its event loop meanwhile, and
// stored_MB, the clip's data. Made once (encoding it takes a while).
static void BM_CopyToCommit_ResizedPicture(benchmark::State& state)
{
    static const ClipboardContent resized = [] {
        QImage photo(640, 480, QImage::Format_RGB32);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> grain(0, 39);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb((x * 255 / 639 + grain(random)) & 255, y * 255 / 479,
                               (x + y) * 255 / 1118);
        }
        const QImage large = resizedImage(photo, QSizeF(10000, 10000));
        ClipboardContent content;
        content.setData(ClipboardType::TIFF, tiffData(large));
        content.setData(ClipboardType::PNG, pngData(large));
        return content;
    }();
    state.counters["stored_MB"] = double(resized.byteCount()) / (1024.0 * 1024.0);
    Engine engine;
    X11Clipboard other;
    if (!engine.engine->isValid() || !other.isValid()) {
        state.SkipWithError("no X11 display (run with --x11)");
        return;
    }
    engine.engine->clipboard->startWatching();
    GuiStallMeter meter;
    double longest = 0;
    int serial = 0;
    for (auto _ : state) {
        // A distinct picture each time (the last byte is the end chunk's
        // checksum, which nobody checks before the store): no duplicate goes.
        ClipboardContent content = resized;
        QByteArray png = *content.data(QString(ClipboardType::PNG));
        png[png.size() - 1] = char(++serial);
        content.setData(ClipboardType::PNG, png);
        const int before = engine.commits;
        meter.start();
        QElapsedTimer clock;
        clock.start();
        other.writeContent(content);
        if (!spinUntil([&] { return engine.commits > before; }, 120000)) {
            state.SkipWithError("the copy was not committed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        meter.stop();
        longest = std::max(longest, meter.longestMs());
        spinUntil([] { return false; }, 500);
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_CopyToCommit_ResizedPicture)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The CPU and the wake-ups (all threads) an idle engine takes: the probe
// (the engine as the application runs it) left alone for twenty seconds.
static void BM_IdleCpu(benchmark::State& state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        QProcess probe;
        probe.start(builtProgram(QStringLiteral("clipboard_engine_probe")),
                    {folder.filePath(QStringLiteral("Store")),
                     folder.filePath(QStringLiteral("settings.plist"))});
        if (!probe.waitForReadyRead(15000)) {
            state.SkipWithError("the probe did not start");
            return;
        }
        spinUntil([] { return false; }, 1000);
        const qint64 start = cpuTicks(probe.processId());
        const qint64 wokenBefore = wakeUps(probe.processId());
        QElapsedTimer clock;
        clock.start();
        spinUntil([] { return false; }, 20000);
        const qint64 ticks = cpuTicks(probe.processId()) - start;
        const qint64 woken = wakeUps(probe.processId()) - wokenBefore;
        const double seconds = double(clock.elapsed()) / 1000.0;
        state.counters["cpu_percent"] =
            100.0 * double(ticks) / double(::sysconf(_SC_CLK_TCK)) / seconds;
        state.counters["wakeups_per_second"] = double(woken) / seconds;
        probe.kill();
        probe.waitForFinished(3000);
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
