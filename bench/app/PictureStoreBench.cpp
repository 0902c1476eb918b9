// The running program over a History that holds large pictures, measured from
// the outside as a user meets it: about 140 clips, 7 of them photos of 0 (the
// same store with texts only), 4, 12 or 20 megapixels, copied into the
// program with xclip as a user copies them (so the store is what the
// program's own capture made of them). Then, on a copy of that store, each
// round starts the program and measures:
//   icon_ms         launch to tray icon
//   first_menu_ms   a click on the icon, right after it shows, until the menu
//                   is on the screen
//   first_copy_ms   a text copied 3 s after the icon until it is stored
//   start_cpu_s     CPU used from the launch until the program is quiet
//   settle_ms       launch until the program is quiet
//   private_MB      private memory once quiet (smaps_rollup)
//   peak_MB         peak resident memory until then (VmHWM)
//   manager_ms      "Open Clip Manager" chosen until its window shows
//   manager_cpu_s   CPU the opening used until the program is quiet again
//   quit_ms         SIGTERM until the program has ended
//   quit_at_start_ms  the same, 2 s after the tray icon showed (in a launch
//                   of its own)
// Each figure should be the same for every size of picture.
//
// BM_PrivateMemoryAfterPictureCopies copies 30 photos of about 5 MB each into
// a program started on an empty store ("ImageSizeLimit" 10) and reads its
// private memory once it is quiet after the copies and again after a
// restart.
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh Picture
// The photos are made once into the build folder; the stores once per run.

#include "ProgramSession.h"
#include "RunningProgram.h"
#include "StoreProbe.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "XclipCopier.h"
#include "bench/ProcessStatus.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/persistence/StoreDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

constexpr int kIconTimeoutMs = 60000;
constexpr int kStoredTimeoutMs = 120000;
constexpr int kTexts = 133;
constexpr int kPictures = 7;
constexpr int kRounds = 2;

QString benchFolder()
{
    return QStringLiteral(TESSARINE_BENCH_APP_DIR);
}

// A photo of about that many megapixels (4:3): smooth light and shade with
// grain, so that it compresses as a photo does (PNG about 1.5 bytes a pixel).
// Made once into the build folder; the path, or empty.
QString photoFile(double megapixels, int variant)
{
    const QString path =
        benchFolder() +
        QStringLiteral("/photo-%1mp-%2.png").arg(megapixels, 0, 'f', 1).arg(variant);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(benchFolder());
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4.0 / 3.0)));
    const int height = width * 3 / 4;
    QImage photo(width, height, QImage::Format_RGB32);
    std::mt19937 random(unsigned(variant * 7919 + width));
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double shade = 0.5 + 0.5 * std::sin(x / (60.0 + variant) + y / 90.0);
            const int r = std::clamp(int(60 + 150 * shade) + grain(random), 0, 255);
            const int g = std::clamp(int(90 + 100 * (1 - shade)) + grain(random), 0, 255);
            const int b = std::clamp(int(40 + x * 160 / width) + grain(random), 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    QImageWriter writer(path + QStringLiteral(".part"), "png");
    writer.setCompression(1);
    if (!writer.write(photo) || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

// The user's settings beside prepareSession()'s: pictures up to that size
// are kept.
bool keepPicturesUpTo(qint64 megabytes)
{
    Settings settings(Settings::standardFilePath());
    settings.setInteger(DefaultsKey::ImageSizeLimit, megabytes);
    return settings.synchronize();
}

QString liveStoreFolder()
{
    return StoreDatabase::defaultStoreFolder();
}

// The History of the benchmark, made by the program under test from real
// copies and kept in the build folder for this run; the folder, or empty.
QString buildPictureStore(double megapixels)
{
    static std::map<double, QString> built;
    if (const auto it = built.find(megapixels); it != built.end())
        return it->second;
    const QString folder =
        benchFolder() + QStringLiteral("/picture-store-%1mp").arg(megapixels, 0, 'f', 1);
    QStringList photos;
    for (int i = 0; megapixels > 0 && i < kPictures; ++i) {
        const QString photo = photoFile(megapixels, i);
        if (photo.isEmpty())
            return {};
        photos << photo;
    }
    if (!prepareSession(QString(), {true, 1000}) || !keepPicturesUpTo(1000))
        return {};
    RunningProgram program;
    if (!program.start() || program.waitForIcon(kIconTimeoutMs).isEmpty())
        return {};
    QThread::sleep(2);
    XclipCopier copier;
    int expected = 0;
    int photo = 0;
    const int clips = kTexts + kPictures;
    for (int i = 0; i < clips; ++i) {
        StoreProbe store;
        // A photo every twentieth clip, else a line of text.
        const bool isPhoto = i % 20 == 10 && photo < photos.size();
        bool copied = false;
        if (isPhoto) {
            copied = copier.copyFile(photos.at(photo++), QStringLiteral("image/png"));
        } else {
            copied = copier.copyText(QStringLiteral("Clip %1: a line of text as people copy "
                                                    "them all day long, about a hundred bytes.")
                                         .arg(i)
                                         .toUtf8());
        }
        if (!copied)
            return {};
        ++expected;
        if (!waitFor([&] { return store.isValid() && store.clips() >= expected; },
                     kStoredTimeoutMs))
            return {};
    }
    program.waitUntilQuiet();
    program.stop();
    if (!copyFolder(liveStoreFolder(), folder))
        return {};
    built[megapixels] = folder;
    return folder;
}

void BM_PictureStore(benchmark::State& state)
{
    const double megapixels = double(state.range(0));
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return;
    }
    const QString built = buildPictureStore(megapixels);
    if (built.isEmpty()) {
        state.SkipWithError("the store could not be made");
        return;
    }
    std::vector<double> icon, firstMenu, firstCopy, startCpu, settle, privateMb, peakMb, manager,
        managerCpu, quit, quitAtStart;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!prepareSession(QString(), {true, 1000}) || !keepPicturesUpTo(1000) ||
                !copyFolder(built, liveStoreFolder())) {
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
            icon.push_back(msSince(launch));

            // The first menu, at once.
            const QPoint centre = icons.first().geometry.center();
            firstMenu.push_back(program.openTrayMenu(centre, 60000));

            // The first copy, 3 s after the icon.
            const qint64 iconAt = qint64(icon.back());
            if (launch.elapsed() < iconAt + 3000)
                QThread::msleep(ulong(iconAt + 3000 - launch.elapsed()));
            {
                StoreProbe store;
                XclipCopier copier;
                const QByteArray text = QStringLiteral("first copy of round %1 at %2 MP")
                                            .arg(round)
                                            .arg(megapixels)
                                            .toUtf8();
                if (!copier.copyText(text)) {
                    state.SkipWithError("xclip failed");
                    return;
                }
                QElapsedTimer copy;
                copy.start();
                const bool stored = waitFor([&] { return store.newestIs(text); }, 60000);
                firstCopy.push_back(stored ? msSince(copy) : -1);
            }

            program.waitUntilQuiet();
            settle.push_back(msSince(launch));
            startCpu.push_back(processCpuSeconds(program.pid()));
            privateMb.push_back(double(processMemory(program.pid()).ussKb) / 1024.0);
            peakMb.push_back(double(processStatusKb("VmHWM:", program.pid())) / 1024.0);

            // The clip manager, from the tray menu.
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
            waitFor([&] { return !X11Probe::visibleWindowsOf(program.pid()).isEmpty(); }, 20000);
            QThread::msleep(300);
            for (const char* key : {"Down", "Down"}) {
                runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
                QThread::msleep(150);
            }
            const double cpuBefore = processCpuSeconds(program.pid());
            QElapsedTimer open;
            open.start();
            runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            const bool opened = waitFor(
                [&] {
                    const QVector<X11Probe::Window> windows =
                        X11Probe::visibleWindowsOf(program.pid());
                    return windows.size() == 1 && windows.first().geometry.width() >= 680;
                },
                120000);
            manager.push_back(opened ? msSince(open) : -1);
            program.waitUntilQuiet();
            managerCpu.push_back(processCpuSeconds(program.pid()) - cpuBefore);

            QElapsedTimer end;
            end.start();
            program.stop();
            quit.push_back(msSince(end));

            // Asked to end while it starts.
            if (!copyFolder(built, liveStoreFolder())) {
                state.SkipWithError("no store");
                return;
            }
            RunningProgram starting;
            if (!starting.start() || starting.waitForIcon(kIconTimeoutMs).isEmpty()) {
                state.SkipWithError("no tray icon");
                return;
            }
            QThread::sleep(2);
            QElapsedTimer early;
            early.start();
            starting.stop(60000);
            quitAtStart.push_back(msSince(early));
        }
        state.SetIterationTime(median(startCpu));
    }
    state.counters["icon_ms"] = median(icon);
    state.counters["first_menu_ms"] = median(firstMenu);
    state.counters["first_copy_ms"] = median(firstCopy);
    state.counters["start_cpu_s"] = median(startCpu);
    state.counters["settle_ms"] = median(settle);
    state.counters["private_MB"] = median(privateMb);
    state.counters["peak_MB"] = median(peakMb);
    state.counters["manager_ms"] = median(manager);
    state.counters["manager_cpu_s"] = median(managerCpu);
    state.counters["quit_ms"] = median(quit);
    state.counters["quit_at_start_ms"] = median(quitAtStart);
}

void BM_PrivateMemoryAfterPictureCopies(benchmark::State& state)
{
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return;
    }
    // About 5 MB each as PNG.
    QStringList photos;
    for (int i = 0; i < 30; ++i) {
        const QString photo = photoFile(3.4, 100 + i);
        if (photo.isEmpty()) {
            state.SkipWithError("no photo");
            return;
        }
        photos << photo;
    }
    for (auto _ : state) {
        if (!prepareSession(QString(), {true, 1000}) || !keepPicturesUpTo(10)) {
            state.SkipWithError("no session");
            return;
        }
        double afterCopies = -1;
        {
            RunningProgram program;
            if (!program.start() || program.waitForIcon(kIconTimeoutMs).isEmpty()) {
                state.SkipWithError("no tray icon");
                return;
            }
            program.waitUntilQuiet();
            XclipCopier copier;
            int expected = 0;
            for (const QString& photo : photos) {
                StoreProbe store;
                if (!copier.copyFile(photo, QStringLiteral("image/png"))) {
                    state.SkipWithError("xclip failed");
                    return;
                }
                ++expected;
                if (!waitFor([&] { return store.isValid() && store.clips() >= expected; },
                             kStoredTimeoutMs)) {
                    state.SkipWithError("a photo was not stored");
                    return;
                }
            }
            // The last copy's owner goes; the program keeps what it held.
            XclipCopier().copyText("done");
            program.waitUntilQuiet();
            QThread::sleep(2);
            afterCopies = double(processMemory(program.pid()).ussKb) / 1024.0;
            program.stop();
        }
        RunningProgram program;
        if (!program.start() || program.waitForIcon(kIconTimeoutMs).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        program.waitUntilQuiet();
        QThread::sleep(2);
        state.counters["private_after_copies_MB"] = afterCopies;
        state.counters["private_after_restart_MB"] =
            double(processMemory(program.pid()).ussKb) / 1024.0;
        state.SetIterationTime(1);
        program.stop();
    }
}

BENCHMARK(BM_PictureStore)
    ->Arg(0)
    ->Arg(4)
    ->Arg(12)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK(BM_PrivateMemoryAfterPictureCopies)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
