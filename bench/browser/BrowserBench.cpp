// The clip browser drawn offscreen over 50 clip sets of 50 clips (one in ten
// a ~500 KB PNG that decodes) and over a History of 500 clips.
//
// Targets: hot key to a painted strip < 300 ms; an arrow step repainted in
// looping mode on a 500-clip set < 16 ms; a capture reloaded while open
// < 100 ms; after closing, memory back within 10 MB.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/ProcessStatus.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "browser/state/ClipBrowserState.h"
#include "browser/window/ClipBrowserController.h"
#include "browser/window/ClipBrowserWindow.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipData.h"

#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString storeFolder(bool longHistory)
{
    FullStoreBuilder::Shape shape;
    shape.decodableImages = true;
    shape.clipSets = longHistory ? 1 : 50;
    shape.clipsPerSet = longHistory ? 500 : 50;
    const QString name = QStringLiteral(TESSARINE_BENCH_BROWSER_DIR) +
                         (longHistory ? QStringLiteral("-long") : QStringLiteral("-sets"));
    return FullStoreBuilder::ensureBuilt(name, shape);
}

struct OpenedStore : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    explicit OpenedStore(bool longHistory)
    {
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     (longHistory ? QStringLiteral("/Tessarine/bench-browser-long.plist")
                                  : QStringLiteral("/Tessarine/bench-browser.plist")));
        settings->setBool(DefaultsKey::SaveClips, true);
        settings->setBool(DefaultsKey::ShowTextClip, true);
        settings->setBool(DefaultsKey::ShowImageClip, true);
        settings->setInteger(DefaultsKey::ClipsLimit, longHistory ? 500 : 50);
        settings->setInteger(DefaultsKey::ClipSetLimit, 50);
        settings->setInteger(DefaultsKey::CBBoxWidth, 100);
        settings->setInteger(DefaultsKey::CBBoxHeight, 100);
        settings->setInteger(DefaultsKey::CBBoxGap, 10);
        settings->setBool(DefaultsKey::OneXSize, true);
        settings->setBool(DefaultsKey::CBAppTrigger, true);
        settings->setString(DefaultsKey::CursorAgainstSide, QStringLiteral("Top/Center"));
        storeFolder = ::storeFolder(longHistory);
        openStore();
        browser = std::make_unique<ClipBrowserController>(
            ClipBrowserServices{*settings, guiUpdates, desktopApps, store.get()});
    }
    ~OpenedStore()
    {
        browser.reset();
        closeAll();
    }
    std::unique_ptr<ClipBrowserController> browser;
};

OpenedStore& opened(bool longHistory = false)
{
    static OpenedStore* shared[2] = {nullptr, nullptr};
    OpenedStore*& store = shared[longHistory ? 1 : 0];
    if (!store)
        store = new OpenedStore(longHistory);
    return *store;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void paint(ClipBrowserController& browser)
{
    if (ClipBrowserWindow* window = browser.window())
        window->repaint();
}

ClipData textCopy(int number)
{
    ClipData record;
    const QString text = QStringLiteral("bench capture %1").arg(number);
    record.clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Text");
    record.clipText = text;
    return record;
}

// Registered first: the memory left behind once the browser has been opened
// (its pictures drawn) and closed again, five times after a first opening.
void BM_MemoryAfterClosing(benchmark::State& state)
{
    OpenedStore& store = opened();
    // One opening first: what the toolkit sets up once (fonts, styles,
    // worker threads) is not the browser's.
    store.browser->open(QStringLiteral("Top/Center"));
    paint(*store.browser);
    settle();
    store.browser->close();
    settle();
    const qint64 before = processStatusKb("VmRSS:");
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            store.browser->open(QStringLiteral("Top/Center"));
            paint(*store.browser);
            settle();
            paint(*store.browser);
            store.browser->close();
            settle();
        }
    }
    const qint64 after = processStatusKb("VmRSS:");
    state.counters["left_MB"] = double(after - before) / 1024.0;
}
BENCHMARK(BM_MemoryAfterClosing)->Iterations(1)->Unit(benchmark::kMillisecond);

// The hot key: the model loaded, the first set's boxes made and the window
// painted (pictures follow off the GUI thread and are not waited for).
void BM_HotKeyToPaintedStrip(benchmark::State& state)
{
    OpenedStore& store = opened();
    for (auto _ : state) {
        store.browser->open(QStringLiteral("Top/Center"));
        paint(*store.browser);
        state.PauseTiming();
        store.browser->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HotKeyToPaintedStrip)->Iterations(20)->Unit(benchmark::kMillisecond);

// Right arrow in looping mode on a History of 500 clips, repainted.
void BM_ArrowStepLooping(benchmark::State& state)
{
    OpenedStore& store = opened(true);
    store.browser->open(QStringLiteral("Top/Center"));
    paint(*store.browser);
    settle();
    if (!store.browser->state() || !store.browser->state()->loopingFlag) {
        state.SkipWithError("not in looping mode");
        return;
    }
    for (auto _ : state) {
        store.browser->state()->handleKeyDown(Qt::Key_Right);
        paint(*store.browser);
    }
    store.browser->close();
    settle();
}
BENCHMARK(BM_ArrowStepLooping)->Iterations(50)->Unit(benchmark::kMillisecond);

// A capture while the browser is open: stored, announced, the model
// reloaded and the strip repainted.
void BM_CaptureReloadedWhileOpen(benchmark::State& state)
{
    OpenedStore& store = opened();
    store.browser->open(QStringLiteral("Top/Center"));
    paint(*store.browser);
    settle();
    int number = 0;
    for (auto _ : state) {
        store.store->addClip(textCopy(number++));
        paint(*store.browser);
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    store.browser->close();
    settle();
}
BENCHMARK(BM_CaptureReloadedWhileOpen)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
