// Sharing a 200 MB folder of 2,000 files through the sharing window to a
// share server (nginx on loopback): from the start of the share to the link
// on the clipboard, and the longest time the GUI thread did not answer
// meanwhile. Target: under 15 s, no stall over 50 ms.

#include "NginxShareServer.h"
#include "StoreServices.h"

#include "GuiStallMeter.h"
#include "app/sharing/FileSharingWindow.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "platform/drive/WebDavDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// 2,000 files of 102,400 bytes make 204.8 million bytes.
constexpr int kFiles = 2000;
constexpr int kFileBytes = 100 * 1024;

// Half noise, half text-like runs: roughly what a folder of documents
// compresses like.
void makeFolder(const QString& folder)
{
    // A fixed seed gives the same bytes in every run, so the work of compressing and sending them
    // stays comparable.
    std::mt19937_64 random(7);
    QDir().mkpath(folder);
    QByteArray block(kFileBytes, Qt::Uninitialized);
    for (int i = 0; i < kFiles; ++i) {
        auto* words = reinterpret_cast<quint64*>(block.data());
        // A sixteenth of the bytes in 8-byte words is half the block: 6,400 words fill the first
        // 51,200 bytes. The generator moves on from file to file, so no file repeats the noise of
        // another.
        for (int w = 0; w < kFileBytes / 16; ++w)
            words[w] = random();
        // The second half is a single letter, chosen by the file's number: file 0 gets 'a', file
        // 27 gets 'b'.
        std::fill(block.begin() + kFileBytes / 2, block.end(), char('a' + i % 26));
        // A hundred files go into each subfolder, which makes sub0 to sub19; file 250 is
        // "sub2/file 250.dat".
        QFile file(folder + QStringLiteral("/sub%1/file %2.dat").arg(i / 100).arg(i));
        // Opening a file doesn't create its folder, so this has to come before the open.
        QDir().mkpath(folder + QStringLiteral("/sub%1").arg(i / 100));
        file.open(QIODevice::WriteOnly);
        file.write(block);
    }
}

// The server, store, drive and folder are made once and serve all iterations, while each iteration
// gets a window of its own. A share that doesn't reach the done state ends the benchmark with an
// error instead of a time.
void BM_ShareFolderToServer(benchmark::State& state)
{
    // Declared first and so destroyed last: the settings, the store and the shared folder all lie
    // inside it.
    QTemporaryDir dir;
    NginxShareServer server;
    QString error;
    if (!server.start(QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("sec"), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    StoreServices services;
    services.openSettings(dir.filePath(QStringLiteral("settings.plist")));
    services.storeFolder = dir.filePath(QStringLiteral("store"));
    services.openStore();
    WebDavDrive drive({QUrl(server.davAddress()), QUrl(server.publicAddress()), QStringLiteral("u"),
                       QStringLiteral("pw"), QStringLiteral("sec")});
    // Made after the settings and the drive it is given, so it is destroyed before either of them.
    SharedLinkExpiry expiry(*services.settings, dir.filePath(QStringLiteral("Drive")));
    expiry.setDrive(&drive);
    const QString folder = dir.filePath(QStringLiteral("Two hundred MB"));
    makeFolder(folder);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));

    double longestStallMs = 0;
    for (auto _ : state) {
        bool ended = false;
        FileSharingWindow::State result = FileSharingWindow::State::idle;
        auto* window =
            new FileSharingWindow(FileSharingServices{*services.settings,
                                                      *services.store,
                                                      drive,
                                                      &expiry,
                                                      dir.filePath(QStringLiteral("tmp")),
                                                      {},
                                                      {}});
        // Connected before the share starts, so that an end reported from within shareFile()
        // itself is noted too.
        QObject::connect(window, &FileSharingWindow::finished, window,
                         [&](FileSharingWindow::State s) {
                             ended = true;
                             result = s;
                         });
        GuiStallMeter stalls(50);
        if (std::getenv("TESSARINE_BENCH_VERBOSE"))
            stalls.onStall = [&](double gapMs) {
                std::fprintf(stderr, "stall of %.0f ms at %s\n", gapMs,
                             qPrintable(window->statusText().left(20)));
            };
        window->show();
        // The first painting of the window is not the share's work.
        QCoreApplication::processEvents();
        // Both clocks start after the window is made and painted and just before the share, so
        // neither includes that preparation.
        QElapsedTimer elapsed;
        elapsed.start();
        stalls.start();
        window->shareFile(folder);
        QEventLoop loop;
        QObject::connect(window, &FileSharingWindow::finished, &loop, &QEventLoop::quit);
        // Gives up after two minutes; result is then still idle and the check below reports an
        // error. The timer is tied to the loop and goes with it, so it can't fire into the next
        // iteration.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        // A quit sent before exec() has no effect, so a share that has already ended must not
        // enter the loop; it would wait there for the timeout.
        if (!ended)
            loop.exec();
        // Taken before the meter is stopped and the window closed, so that neither counts.
        // Milliseconds become seconds: 8500 is reported as 8.5.
        state.SetIterationTime(elapsed.elapsed() / 1000.0);
        stalls.stop();
        // The worst over all iterations is kept, so one bad stall isn't averaged away: 12 ms and
        // then 40 ms give 40.
        longestStallMs = std::max(longestStallMs, stalls.longestMs());
        window->close();
        if (result != FileSharingWindow::State::done) {
            state.SkipWithError("the share did not end with a link");
            return;
        }
    }
    state.counters["longest_gui_stall_ms"] = longestStallMs;
    // In millions of bytes, so it reads 204.8 and not the 195.3 that units of 1024 times 1024
    // would give.
    state.counters["megabytes"] = double(kFiles) * kFileBytes / 1e6;
}
// With manual time the result comes from SetIterationTime() alone, which leaves out the making of
// the folder and the window.
BENCHMARK(BM_ShareFolderToServer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
