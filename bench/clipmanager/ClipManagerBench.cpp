// A clip manager window over the store at its largest (250 clip sets × 500
// clips, one clip in ten a ~500 KB PNG), "SaveClips" on, drawn offscreen.
//
// Targets: opening to History's first page < 300 ms; a "RefreshGUI" reload
// < 300 ms; a capture shown on top < 50 ms; the next 100 clips < 100 ms; an
// open window adds < 150 MB.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/ProcessStatus.h"

#include "clipmanager/content/CMContentView.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/DataContainer.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString storeFolder()
{
    FullStoreBuilder::Shape shape;
    shape.decodableImages = true;
    static const QString folder =
        FullStoreBuilder::ensureBuilt(QStringLiteral(TESSARINE_BENCH_CLIPMANAGER_DIR), shape);
    return folder;
}

// The store opened as the application opens it, and the services of a
// clip manager window.
struct OpenedStore : StoreServices {
    OpenedStore()
    {
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tessarine/bench-clipmanager.plist"));
        defaults->setBool(DefaultsKey::SaveClips, true);
        defaults->setBool(DefaultsKey::ShowTextClip, true);
        defaults->setBool(DefaultsKey::ShowImageClip, true);
        defaults->setInteger(DefaultsKey::ClipsLimit, FullStoreBuilder::kClipsPerSet);
        storeFolder = ::storeFolder();
        openStore();
        services = std::unique_ptr<ClipManagerServices>(
            new ClipManagerServices{*defaults, notifications, *store, *alert});
        services->workspace = &workspace;
    }
    ~OpenedStore()
    {
        services.reset();
        closeAll();
    }
    std::unique_ptr<ClipManagerServices> services;
};

OpenedStore& opened()
{
    static OpenedStore* shared = new OpenedStore;
    return *shared;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

std::unique_ptr<CMContentView> openWindow()
{
    auto view = std::make_unique<CMContentView>(*opened().services, false);
    view->resize(900, 560);
    view->show();
    return view;
}

ClipData textCopy(int number)
{
    ClipData record;
    const QString text = QStringLiteral("bench capture %1").arg(number);
    record.clipDict = ClipDictionary{{QString(PasteboardType::String), text.toUtf8()}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Text");
    record.clipText = text;
    return record;
}

bool haveStore(benchmark::State& state)
{
    if (storeFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return false;
    }
    return true;
}

// Registered first, so it runs in a process that has done little else: the
// memory an open window adds (its thumbnails made, the picture of the
// selected clip shown).
void BM_MemoryOfAnOpenWindow(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    opened();
    settle();
    const qint64 before = processStatusKb("VmRSS:");
    std::unique_ptr<CMContentView> view;
    for (auto _ : state) {
        view = openWindow();
        settle();
    }
    const qint64 after = processStatusKb("VmRSS:");
    state.counters["window_MB"] = double(after - before) / 1024.0;
    state.counters["rss_MB"] = double(after) / 1024.0;
    view.reset();
    settle();
}
BENCHMARK(BM_MemoryOfAnOpenWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window made and shown: every set listed, History's first page of
// records built and its first clip selected (thumbnails follow off the GUI
// thread and are not waited for).
void BM_OpenToHistorysFirstPage(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    opened();
    for (auto _ : state) {
        auto view = openWindow();
        benchmark::DoNotOptimize(view->state().selectedClip);
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToHistorysFirstPage)->Iterations(20)->Unit(benchmark::kMillisecond);

// "RefreshGUI" in an open window: the view model rebuilt from the store and
// the selection found again.
void BM_RefreshGUIReload(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    for (auto _ : state) {
        opened().notifications.post(QString(NotificationName::UpdateGUI),
                                    QString(UpdateGUIMessage::RefreshGUI));
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshGUIReload)->Iterations(20)->Unit(benchmark::kMillisecond);

// A copy captured into the full History while the window is open: stored,
// announced, and its record inserted on top of the list.
void BM_CaptureShownOnTop(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    int number = 0;
    for (auto _ : state) {
        opened().store->addClip(textCopy(number++));
        benchmark::DoNotOptimize(view->state().container().at(0).clipList.size());
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureShownOnTop)->Iterations(30)->Unit(benchmark::kMillisecond);

// The next 100 clips of a 500-clip set (ten pictures among them), from the
// request to the page in the list; the list is rebuilt when it is whole.
void BM_NextHundredClips(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    DataContainer& container = view->state().container();
    for (auto _ : state) {
        state.PauseTiming();
        if (!container.at(0).hasMoreClips()) {
            container.loadClipsets();
            settle();
        }
        state.ResumeTiming();
        bool done = false;
        container.loadMoreClips(container.at(0), [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextHundredClips)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
