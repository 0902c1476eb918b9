// Backup, export and import of clip-set folders at the size the targets
// name: 20 clip sets of 500 clips, one clip in ten an image of ~500 KB
// (each different), "SaveClips" on, on this machine's disk.
//
// Targets: export of all clip sets < 5 s, import of that backup into an
// empty store < 8 s, peak process memory < 300 MB. The import also reports
// the longest time the GUI thread's event loop went without a turn.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/ProcessStatus.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/folders/BackgroundFileWork.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderImporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

const QString kBenchFolder = QStringLiteral(TESSARINE_BENCH_FOLDERS_DIR);

QString sourceStore()
{
    static const QString folder =
        FullStoreBuilder::ensureBuilt(kBenchFolder + QStringLiteral("/store-20x500"),
                                      FullStoreBuilder::Shape{20, 500, 500 * 1024});
    return folder;
}

QString exportFolder()
{
    return kBenchFolder + QStringLiteral("/export/TessarineBackup_bench");
}

// Runs the work as the commands run it: on a worker thread, the GUI
// thread's loop turning meanwhile. Gives the GUI thread's responsiveness: the
// longest wait between two turns of its loop, in ms.
qint64 runAsCommand(BackgroundFileWork::Work work)
{
    BackgroundFileWork worker;
    QEventLoop loop;
    QObject::connect(&worker, &BackgroundFileWork::finished, &loop, &QEventLoop::quit);
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    worker.start(std::move(work));
    loop.exec();
    ticker.stop();
    return longestGapMs;
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& set : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo& file : QDir(set.filePath()).entryInfoList(QDir::Files))
            bytes += file.size();
    return bytes;
}

struct OpenedStore : StoreServices {
    explicit OpenedStore(const QString& folder)
    {
        openSettings(kBenchFolder + QStringLiteral("/bench-settings.plist"));
        settings->setBool(DefaultsKey::SaveClips, true);
        settings->setBool(DefaultsKey::DeleteDuplicateClips, false);
        settings->setInteger(DefaultsKey::ClipsLimit, 50);
        settings->setInteger(DefaultsKey::ClipSetLimit, 50);
        storeFolder = folder;
        openStore();
    }
};

void BM_ExportAllClipSets(benchmark::State& state)
{
    if (sourceStore().isEmpty()) {
        state.SkipWithError("no store");
        return;
    }
    OpenedStore opened(sourceStore());
    ClipSetFolderWriteReport report;
    qint64 longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(exportFolder()).removeRecursively();
        ::sync();
        state.ResumeTiming();
        longestGapMs = std::max(longestGapMs, runAsCommand([&](GuiThreadHandOff& gui) {
                                    report = exportAllClipSets(*opened.stack, exportFolder(),
                                                               gui.cancelledFlag());
                                }));
    }
    if (!report.succeeded())
        state.SkipWithError(qPrintable(report.failure));
    state.counters["clips"] = report.clips;
    state.counters["written_MB"] = double(folderBytes(exportFolder())) / (1 << 20);
    state.counters["gui_longest_gap_ms"] = double(longestGapMs);
    state.counters["peak_rss_MB"] = double(processStatusKb("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_ExportAllClipSets)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportBackupFolder(benchmark::State& state)
{
    if (!QFile::exists(exportFolder())) {
        state.SkipWithError("run BM_ExportAllClipsets first");
        return;
    }
    FolderImportReport report;
    qint64 longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString storeFolder = kBenchFolder + QStringLiteral("/import-store");
        QDir(storeFolder).removeRecursively();
        auto opened = std::make_unique<OpenedStore>(storeFolder);
        state.ResumeTiming();
        longestGapMs = std::max(longestGapMs, runAsCommand([&](GuiThreadHandOff& gui) {
                                    ClipSetFolderImporter importer(*opened->store, *opened->store,
                                                                   *opened->alert, gui);
                                    report = importer.importBackupFolder(exportFolder());
                                }));
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    if (report.ending != FolderImportReport::Ending::finished || report.refused() > 0)
        state.SkipWithError("the import did not finish cleanly");
    state.counters["clips"] = report.clipsImported;
    state.counters["clipsets"] = report.clipSets;
    state.counters["gui_longest_gap_ms"] = double(longestGapMs);
    state.counters["peak_rss_MB"] = double(processStatusKb("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_ImportBackupFolder)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
