// The pop-up paste menu ("Paste From Clip Set", Super+Shift+V) as the user
// opens it over a History of 500 clips, one in ten a 5 MB PNG: the time from
// the hot key to the open menu's first paint and then its History submenu's,
// and the memory the open menu adds. "readAhead" 1: the rows read ahead on a
// worker since the store last changed (every opening but one just after a
// copy); 0: nothing read ahead, so the rows read their small clips when they
// are made, and a worker reads and decodes the large pictures one after
// another.
//
// BM_PasteMenuOverClipSets: the same menu over 100,000 texts kept in History
// alone, in 50 clip sets of 2,000 or in 200 sets of 500 ("ClipsLimit" 500):
// the memory the rows read ahead hold (read_ahead_MB), the hot key until the
// menu's first paint (open_ms), and the first opening of its last set's
// submenu until it is painted (last_set_ms).

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/BenchTools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/popup/PasteMenuRows.h"
#include "menus/popup/PopupClipRowPrefetcher.h"
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreConnection.h"
#include "tests/app/support/StoreGuiUpdates.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <random>

namespace {

constexpr int kHistoryClips = 500;
constexpr int kPictureEvery = 10;
constexpr qint64 kPictureBytes = 5 * 1024 * 1024;

// The memory the program holds: allocated and not freed (what the allocator
// keeps of memory freed by earlier work does not count, as it would in the
// resident size).
double allocatedMb()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

struct BenchStore : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    QTemporaryDir folder;
    std::unique_ptr<ClipMenuServices> services;
    FakeSystemClipboard systemClipboard;
    qint64 pictureBytes = 0;

    BenchStore()
    {
        openSettings(folder.filePath(QStringLiteral("s.plist")));
        settings->setInteger(DefaultsKey::ClipsMaxWidth, 290);
        // A History of 500 clips keeps them under a limit of 500.
        settings->setInteger(DefaultsKey::ClipsLimit, kHistoryClips);
        for (QLatin1StringView key :
             {DefaultsKey::ShowTextClip, DefaultsKey::ShowImageClip,
              DefaultsKey::ShowTextClipPreview, DefaultsKey::ShowImageClipPreview})
            settings->setBool(key, true);
        storeFolder = folder.filePath(QStringLiteral("Store"));
        openStore();
        write();
        services = std::unique_ptr<ClipMenuServices>(
            new ClipMenuServices{*settings, guiUpdates, desktopApps, *alert});
        services->clips = store.get();
        services->store = store.get();
        services->openReader = [this] { return stack->openReader(); };
    }
    ~BenchStore()
    {
        services.reset();
        closeAll();
    }

    void write()
    {
        StoreConnection* connection = stack->persistentContainer();
        QString error;
        connection->execute("BEGIN", &error);
        std::mt19937_64 random(11);
        const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
        const qint64 history = setNamed(QStringLiteral("History")).id();
        for (int c = 0; c < kHistoryClips; ++c) {
            Clip clip;
            ClipDictionary dictionary;
            if (c % kPictureEvery == 0) {
                const QByteArray png = noisePng(random, 1150);
                pictureBytes = png.size();
                dictionary.insert(QString(ClipboardType::PNG), png);
                clip.category = QStringLiteral("Image");
            } else {
                const QString text =
                    QStringLiteral("Clip %1: ").arg(c) + words.repeated(1 + int(random() % 4));
                dictionary.insert(QString(ClipboardType::String), text.toUtf8());
                clip.category = QStringLiteral("Text");
                clip.clipText = text;
            }
            clip.createdDate = QDateTime::fromMSecsSinceEpoch(1700000001000 + c * 1000, Qt::UTC);
            clip.updatedDate = clip.createdDate;
            clip.dragSortOrder = clip.createdDate;
            clip.type = QStringLiteral("History");
            clip.hashKey = ClipHash::clipboardHash(dictionary);
            ClipRows::insertClip(*connection, clip, history, ClipArchive::archive(dictionary),
                                 &error);
        }
        connection->execute("COMMIT", &error);
    }
};

BenchStore& benchStore()
{
    static BenchStore* shared = new BenchStore;
    return *shared;
}

void BM_PastePopupMenuOpens(benchmark::State& state)
{
    const bool readAhead = state.range(0) == 1;
    BenchStore& bench = benchStore();
    double addedMb = 0;
    double peakAddedMb = 0;
    double readAheadMb = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double start = allocatedMb();
        auto pasteRows = std::make_unique<PasteMenuRows>(*bench.services);
        if (readAhead) {
            bool done = false;
            QObject::connect(&pasteRows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                             [&] { done = true; });
            pasteRows->readAhead();
            while (!done)
                spinEvents(10);
        }
        ClipSetPopupMenuServices services{*bench.settings, *bench.store, bench.desktopApps,
                                          bench.systemClipboard};
        services.makeClipRow = [&](const Clip& clip, int index, int setNumber, QObject* parent) {
            return pasteRows->makeRow(clip, index, setNumber, parent);
        };
        spinEvents(50);
        const double before = allocatedMb();
        readAheadMb = before - start;
        auto menu = std::make_unique<ClipSetPopupMenu>(services);
        menu->menuType = false;
        state.ResumeTiming();

        // The hot key's work: the menu built, popped up and painted once,
        // then History's submenu (its rows made as it opens) painted once.
        menu->showWindow(QPoint(100, 100));
        QCoreApplication::processEvents();
        if (QAction* historyItem = menu->clipMenu()->actions().value(2);
            historyItem && historyItem->menu()) {
            historyItem->menu()->popup(QPoint(400, 100));
            QCoreApplication::processEvents();
        }

        state.PauseTiming();
        addedMb = allocatedMb() - before;
        // The pictures decoded meanwhile by workers (none when read ahead).
        QThreadPool::globalInstance()->waitForDone();
        spinEvents(200);
        peakAddedMb = allocatedMb() - before;
        QMenu* history = menu->clipMenu()->actions().value(2)
                             ? menu->clipMenu()->actions().at(2)->menu()
                             : nullptr;
        rows = history ? int(history->actions().size()) : 0;
        menu->dismissMenu();
        menu.reset();
        pasteRows.reset();
        spinEvents(50);
        state.ResumeTiming();
    }
    state.counters["History rows"] = rows;
    state.counters["MB added when open"] = addedMb;
    state.counters["MB added after decoding"] = peakAddedMb;
    state.counters["MB added by reading ahead"] = readAheadMb;
    state.counters["MB per picture"] = double(bench.pictureBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PastePopupMenuOpens)
    ->ArgName("readAhead")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A copy of a store of texts built once into the build folder, opened as
// the program opens it, with the paste menu's rows.
struct ClipSetsStore : StoreServices {
    QTemporaryDir folder;
    std::unique_ptr<ClipMenuServices> services;
    FakeSystemClipboard systemClipboard;

    bool open(int clipSets, int clipsPerSet)
    {
        FullStoreBuilder::Shape shape;
        shape.clipSets = clipSets;
        shape.clipsPerSet = clipsPerSet;
        shape.imageEvery = 0;
        const QString built = FullStoreBuilder::ensureBuilt(
            QStringLiteral(TESSARINE_BENCH_STORES_DIR) +
                QStringLiteral("/store-sets-%1x%2").arg(clipSets).arg(clipsPerSet),
            shape);
        if (built.isEmpty())
            return false;
        storeFolder = folder.filePath(QStringLiteral("Store"));
        QDir().mkpath(storeFolder);
        for (const QString& name : QDir(built).entryList(QDir::Files))
            if (!QFile::copy(built + QLatin1Char('/') + name,
                             storeFolder + QLatin1Char('/') + name))
                return false;
        openSettings(folder.filePath(QStringLiteral("s.plist")));
        settings->setInteger(DefaultsKey::ClipsMaxWidth, 290);
        settings->setInteger(DefaultsKey::ClipsLimit, 500);
        settings->setBool(DefaultsKey::ShowTextClip, true);
        openStore();
        services = std::unique_ptr<ClipMenuServices>(
            new ClipMenuServices{*settings, guiUpdates, desktopApps, *alert});
        services->clips = store.get();
        services->store = store.get();
        services->openReader = [this] { return stack->openReader(); };
        return true;
    }
    ~ClipSetsStore()
    {
        services.reset();
        closeAll();
    }

    StoreGuiUpdates guiUpdates{storeEvents};
};

void BM_PasteMenuOverClipSets(benchmark::State& state)
{
    ClipSetsStore bench;
    if (!bench.open(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the store could not be made");
        return;
    }
    double readAheadMb = 0;
    double openMs = 0;
    double lastSetMs = 0;
    for (auto _ : state) {
        const double start = allocatedMb();
        auto pasteRows = std::make_unique<PasteMenuRows>(*bench.services);
        bool done = false;
        QObject::connect(&pasteRows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                         [&] { done = true; });
        pasteRows->readAhead();
        while (!done)
            spinEvents(10);
        spinEvents(50);
        readAheadMb = allocatedMb() - start;
        ClipSetPopupMenuServices services{*bench.settings, *bench.store, bench.desktopApps,
                                          bench.systemClipboard};
        services.makeClipRow = [&](const Clip& clip, int index, int setNumber, QObject* parent) {
            return pasteRows->makeRow(clip, index, setNumber, parent);
        };
        auto menu = std::make_unique<ClipSetPopupMenu>(services);
        menu->menuType = false;
        QElapsedTimer timer;
        timer.start();
        menu->showWindow(QPoint(100, 100));
        QCoreApplication::processEvents();
        openMs = double(timer.nsecsElapsed()) / 1e6;
        spinEvents(100);
        // The last set: its submenu opened as the pointer or the keyboard
        // opens it, until painted.
        QMenu* last = menu->clipMenu()->actions().last()->menu();
        timer.restart();
        last->popup(QPoint(400, 100));
        QCoreApplication::processEvents();
        lastSetMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(openMs / 1000.0);
        last->hide();
        menu->dismissMenu();
        menu.reset();
        pasteRows.reset();
        spinEvents(50);
    }
    state.counters["read_ahead_MB"] = readAheadMb;
    state.counters["open_ms"] = openMs;
    state.counters["last_set_ms"] = lastSetMs;
}
BENCHMARK(BM_PasteMenuOverClipSets)
    ->Args({1, 100000})
    ->Args({50, 2000})
    ->Args({200, 500})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
