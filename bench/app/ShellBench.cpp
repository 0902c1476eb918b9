// The running program, measured from the outside as a user meets it: the
// real Tessarine binary under the benchmark's X server with a window manager
// and a tray host, over the largest store (250 clip sets of 500 clips, one in
// ten a ~500 KB image) and over 10,000 short texts, and resizing a picture to
// the largest size its dialog takes.
//
// Run with --x11 (scripts/run-benchmarks.sh does).

#include "FullStoreBuilder.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "bench/ProcessStatus.h"

#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreDatabase.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <cmath>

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

// A smooth picture, as a photo is, that the resize enlarges.
QByteArray photoLikePng()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] =
                qRgb(x * 255 / 639, y * 255 / 479, int(127 + 120 * std::sin(x / 40.0 + y / 60.0)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return png;
}

// The stored clips of History, newest first: their kinds and archive sizes.
QList<QPair<QString, qint64>> historyArchives()
{
    QList<QPair<QString, qint64>> clips;
    const QString file =
        StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName();
    QString error;
    const std::unique_ptr<ClipStoreReader> reader =
        QFile::exists(file) ? ClipStoreReader::open(file, &error) : nullptr;
    if (!reader)
        return clips;
    for (const ClipSet& set : reader->fetchAllClipSets()) {
        if (set.name != QLatin1String("History"))
            continue;
        reader->forEachClip(set.id(), ClipOrder::newestFirst, [&](const Clip& clip) {
            clips.append({clip.category, clip.archiveSize()});
            return true;
        });
    }
    return clips;
}

void key(const char* name)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)});
    QThread::msleep(150);
}

// "Resize Image..." at the largest size the dialog takes (10000 x 10000) on a
// picture clip: the longest wait for the tray menu while the picture is
// resized and taken in, the program's peak memory over its start, its memory
// once the resized clip is stored, the stored clip's size, and afterwards the
// time from a click on the tray icon to the menu on the screen.
void BM_ResizeImageToTheLargestSize(benchmark::State& state)
{
    if (!TestSession::instance().startTrayHost() || !prepareSession(QString())) {
        state.SkipWithError("no tray host");
        return;
    }
    for (auto _ : state) {
        RunningProgram program;
        QVector<X11Probe::Window> icons;
        if (!program.start() || (icons = program.waitForIcon(20000)).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        QThread::msleep(1500);
        const std::unique_ptr<QProcess> owner(startTool(
            QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
             QStringLiteral("image/png"), QStringLiteral("-quiet"), QStringLiteral("-i")},
            photoLikePng()));
        if (!waitFor([] { return historyArchives().size() == 1; }, 20000)) {
            state.SkipWithError("the picture was not captured");
            return;
        }
        QThread::msleep(1500);
        const double before = processStatusKb("VmRSS:", program.pid()) / 1024.0;
        const QPoint centre = icons.first().geometry.center();
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        waitFor([&] { return !X11Probe::visibleWindowsOf(program.pid()).isEmpty(); }, 5000);
        QThread::msleep(500);
        // "Clip 0 Actions", then its fifth item, "Resize Image...".
        for (int i = 0; i < 4; ++i)
            key("Down");
        key("Right");
        QThread::msleep(300);
        for (int i = 0; i < 4; ++i)
            key("Down");
        key("Return");
        QThread::msleep(1500);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("10000")});
        key("Tab");
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("10000")});
        QElapsedTimer timer;
        timer.start();
        key("Return");
        // The tray menu, opened again and again while the picture is resized
        // and taken in: the longest the user waits for it.
        double longestMenuWait = 0;
        while (historyArchives().size() < 2 && timer.elapsed() < 600000) {
            const double wait = program.openTrayMenu(centre, 60000);
            longestMenuWait = std::max(longestMenuWait, wait < 0 ? 60000.0 : wait);
        }
        if (!waitFor([] { return historyArchives().size() == 2; }, 600000)) {
            state.SkipWithError("the resized picture was not stored");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["longest_menu_wait_ms"] = longestMenuWait;
        state.PauseTiming();
        // Settled: the menus are rebuilt and the rows' pictures drawn.
        QThread::sleep(10);
        state.counters["rss_before_MB"] = before;
        state.counters["peak_MB"] = processStatusKb("VmHWM:", program.pid()) / 1024.0;
        state.counters["rss_after_MB"] = processStatusKb("VmRSS:", program.pid()) / 1024.0;
        state.counters["stored_MB"] = historyArchives().first().second / 1024.0 / 1024.0;
        QList<double> clicks;
        for (int i = 0; i < 5; ++i) {
            const double wait = program.openTrayMenu(centre, 10000);
            clicks.append(wait < 0 ? 10000.0 : wait);
            QThread::msleep(300);
        }
        std::sort(clicks.begin(), clicks.end());
        state.counters["menu_click_ms"] = clicks.at(clicks.size() / 2);
        owner->kill();
        owner->waitForFinished(3000);
        program.stop();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ResizeImageToTheLargestSize)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
