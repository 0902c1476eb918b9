// The status menu as it is built and used: its first page made from a full
// History, the filter row at work on every keystroke, and what the GUI thread
// reads while the menu is open.

#include "StoreServices.h"
#include "app/tray/MenuTags.h"
#include "bench/BenchTools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/rows/ClipRowPrefetcher.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/tray/TrayClipMenu.h"
#include "menus/tray/TrayClipMenuRows.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreConnection.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <random>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Also written to the ClipsLimit setting, so the limit matches what write() puts into History. At
// 100 rows a page this makes five pages.
constexpr int kHistoryClips = 500;
// Counts History and Favorites too: write() looks those two up and inserts the other 15.
constexpr int kClipSets = 17;
// Also the number of rows shown per set menu: 17 sets of 30 give the 510 rows of the filter
// benchmark.
constexpr int kRowsPerSet = 30;

// History of 500 clips (one in ten a picture) and 16 more sets of 30 texts.
struct BenchStore : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    QTemporaryDir folder;
    std::unique_ptr<ClipMenuServices> services;

    // The order matters: the settings exist before values are set in them, and the store is open
    // before write() uses its connection and before its pointer is given to the menu services.
    BenchStore()
    {
        openSettings(folder.filePath(QStringLiteral("s.plist")));
        settings->setInteger(DefaultsKey::ClipsMaxWidth, 290);
        settings->setInteger(DefaultsKey::ClipsLimit, kHistoryClips);
        storeFolder = folder.filePath(QStringLiteral("Store"));
        openStore();
        write();
        services = std::unique_ptr<ClipMenuServices>(
            new ClipMenuServices{*settings, guiUpdates, desktopApps, *alert});
        // Both are plain pointers into the store, which BenchStore keeps owning. They are valid
        // only until closeAll().
        services->clips = store.get();
        services->store = store.get();
        services->openReader = [this] { return stack->openReader(); };
    }
    // The menu services go first because they point into the store. The folder is a member, so it
    // is removed after this body, when the store has been closed.
    ~BenchStore()
    {
        services.reset();
        closeAll();
    }

    void write()
    {
        // The rows are inserted straight through the connection, inside one transaction, so 980
        // clips (500 and 16 times 30) are committed together.
        StoreConnection* connection = stack->persistentContainer();
        QString error;
        connection->execute("BEGIN", &error);
        // The constant seed makes picture noise and text lengths the same on every run.
        std::mt19937_64 random(7);
        const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
        // The sets come after "History" and "Favorites", which the store has made.
        const QDateTime setsMade = QDateTime::currentDateTimeUtc();
        // Runs on across the sets, so every text title and every date is unique: History has 0 to
        // 499, Favorites 500 to 529, and "Set 2" starts at 530.
        qint64 number = 0;
        for (int s = 0; s < kClipSets; ++s) {
            ClipSet set;
            qint64 setId = 0;
            if (s < 2) {
                set = setNamed(s == 0 ? QStringLiteral("History") : QStringLiteral("Favorites"));
                setId = set.id();
            } else {
                set.name = QStringLiteral("Set %1").arg(s);
                set.createdDate = setsMade.addSecs(s);
                set.updatedDate = set.createdDate;
                setId = ClipRows::insertClipSet(*connection, set, &error);
            }
            const int clips = s == 0 ? kHistoryClips : kRowsPerSet;
            for (int c = 0; c < clips; ++c, ++number) {
                Clip clip;
                ClipDictionary dictionary;
                // Clips 0, 10, 20 up to 490 are pictures, 50 in all. The newest 100 clips, 499
                // down to 400, hold ten of them, so the first page has both kinds of row.
                if (s == 0 && c % 10 == 0) {
                    dictionary.insert(QString(ClipboardType::PNG), noisePng(random, 360));
                    clip.category = QStringLiteral("Image");
                } else {
                    // The sentence has 44 characters and is repeated one to four times, so texts
                    // differ in length by up to 132 characters besides their number.
                    const QString text = QStringLiteral("Clip %1: ").arg(number) +
                                         words.repeated(1 + int(random() % 4));
                    dictionary.insert(QString(ClipboardType::String), text.toUtf8());
                    clip.category = QStringLiteral("Text");
                    clip.clipText = text;
                }
                // Clips lie one second apart: number 530 gets 1700000531000. The three dates are
                // equal, so sorting by any of them gives the same order.
                clip.createdDate =
                    QDateTime::fromMSecsSinceEpoch(1700000001000 + number * 1000, Qt::UTC);
                clip.updatedDate = clip.createdDate;
                clip.dragSortOrder = clip.createdDate;
                clip.type = set.name;
                // Taken from the finished dictionary, the same content that is archived below, so
                // the hash and the stored data belong together.
                clip.hashKey = ClipHash::clipboardHash(dictionary);
                clip.appName = QStringLiteral("org.gnome.TextEditor");
                ClipRows::insertClip(*connection, clip, setId, ClipArchive::archive(dictionary),
                                     &error);
            }
        }
        connection->execute("COMMIT", &error);
    }
};

// Built on the first call and shared by the benchmarks, so the store is filled once. It is never
// deleted, so no static destructor tears down its Qt objects after main() has ended. Whatever a
// benchmark changes in it, such as a hook, is still there for the next one.
BenchStore& benchStore()
{
    static BenchStore* shared = new BenchStore;
    return *shared;
}

// The main menu's eight fixed items, as the main controller adds them.
QAction* addHead(TrayClipMenu& menu, TrayClipMenuRows& rows)
{
    // A tag is the negated position in the menu, counted from 1: the fifth item has -5. Code below
    // relies on there being eight items, so that the first clip row has index 8.
    menu.addAction(QStringLiteral("Tessarine"));
    setMenuTag(menu.addSeparator(), -2);
    rows.makeFilterItem(&menu);
    setMenuTag(menu.addSeparator(), -4);
    setMenuTag(menu.addAction(QStringLiteral("Open Clip Manager")), -5);
    QAction* sets = menu.addAction(QStringLiteral("Clip Sets"));
    setMenuTag(sets, -6);
    setMenuTag(menu.addAction(QStringLiteral("Clip 0 Actions")), -7);
    setMenuTag(menu.addSeparator(), -8);
    // Returned so that the caller can hang the submenu with the clip sets on it.
    return sets;
}

// The first page of the status menu from a full History: the clips of
// History read (newest first), then 100 rows made, numbered and added. "cold":
// nothing read before (the first build after start); "rebuilt": the rows'
// content remembered from the build before (every build after a copy).
void firstPage(benchmark::State& state, bool cold)
{
    BenchStore& bench = benchStore();
    // Kept outside the loop: in the "rebuilt" case the same object serves every iteration, and
    // what it remembers is what that case measures.
    auto rows = std::make_unique<TrayClipMenuRows>(*bench.services);
    const ClipSet history = bench.setNamed(QStringLiteral("History"));
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // A new object has nothing remembered. Making it, and destroying the one before, stays
            // out of the timing.
            rows = std::make_unique<TrayClipMenuRows>(*bench.services);
            state.ResumeTiming();
        }
        auto menu = std::make_unique<TrayClipMenu>(*bench.services);
        addHead(*menu, *rows);
        // Reads the whole of History although at most 100 rows are made from it, so the timing
        // includes reading 500 clips.
        const std::vector<Clip> clips = bench.store->cliplist(history, ClipOrder::newestFirst);
        for (int i = 0; i < 100 && i < int(clips.size()); ++i) {
            QAction* row = rows->makeRow(clips[size_t(i)], i, QColor(Qt::transparent), menu.get());
            rows->setNumberLabel(row, QString::number(i));
            menu->addAction(row);
        }
        benchmark::DoNotOptimize(menu->actions().size());
        state.PauseTiming();
        menu.reset();
        // The pictures are decoded by workers; let them finish between runs.
        QThreadPool::globalInstance()->waitForDone();
        // Comes after the wait, so that anything the workers posted to this thread is handled here
        // and not in the next timed build.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StatusMenuFirstPage(benchmark::State& state)
{
    firstPage(state, state.range(0) == 1);
}
BENCHMARK(BM_StatusMenuFirstPage)
    ->ArgName("cold")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One keystroke in the filter row of the open main menu while its clip sets
// hold 510 rows: the filter, the layout and the repaint.
void BM_FilterKeystroke(benchmark::State& state)
{
    BenchStore& bench = benchStore();
    // Declared before the menu, so the menu is destroyed first and the rows object outlives the
    // actions it made.
    TrayClipMenuRows rows(*bench.services);
    TrayClipMenu menu(*bench.services);
    QAction* setsItem = addHead(menu, rows);
    auto* setsMenu = new QMenu(&menu);
    setsItem->setMenu(setsMenu);
    int clipRows = 0;
    int setNumber = 0;
    for (const ClipSet& set : bench.store->fetchAllClipSets()) {
        auto* entry = setsMenu->addAction(set.name);
        setMenuTag(entry, 0);
        auto* setMenu = new QMenu(setsMenu);
        entry->setMenu(setMenu);
        // The limit applies to History as well, which adds 30 rows here and not 500.
        const std::vector<Clip> clips =
            bench.store->fetchClips(set, ClipOrder::newestFirst, kRowsPerSet);
        int tag = 0;
        for (const Clip& clip : clips) {
            QAction* row = rows.makeRow(clip, tag, QColor(Qt::transparent), setMenu);
            // Set number and row number: the thirteenth row of the fourth set is labelled "3.12".
            rows.setNumberLabel(row, QStringLiteral("%1.%2").arg(setNumber).arg(tag));
            setMenu->addAction(row);
            ++tag;
            ++clipRows;
        }
        // The separator and the disabled hint are not in clipRows, so the counter holds clip rows
        // alone.
        setMenu->addSeparator();
        setMenu->addAction(QStringLiteral("Tap a clip to paste at cursor"))->setEnabled(false);
        ++setNumber;
    }
    menu.popup(QPoint(10, 10));
    // Shows and paints the menu before the loop, so the first keystroke does not pay for the
    // opening.
    QCoreApplication::processEvents();
    // Types a query and takes it back, ending with an empty one, so each pass starts from the
    // unfiltered menu. The 100 iterations make ten passes of ten.
    const QStringList typing{QStringLiteral("c"),      QStringLiteral("cl"),
                             QStringLiteral("cli"),    QStringLiteral("clip"),
                             QStringLiteral("clip "),  QStringLiteral("clip 1"),
                             QStringLiteral("clip 1"), QStringLiteral("clip "),
                             QStringLiteral("clip"),   QString()};
    int keystroke = 0;
    QElapsedTimer filterClock;
    qint64 filterNs = 0;
    for (auto _ : state) {
        // This clock covers filterItems() alone, while the benchmark's own time also includes the
        // layout and repaint done in processEvents().
        filterClock.start();
        menu.filterItems(typing[keystroke % typing.size()]);
        filterNs += filterClock.nsecsElapsed();
        QCoreApplication::processEvents();
        ++keystroke;
    }
    state.counters["clip rows"] = clipRows;
    // Nanoseconds to milliseconds per keystroke: 50,000,000 ns over 100 keystrokes is 0.5 ms. The
    // maximum avoids dividing by zero if the loop did not run.
    state.counters["filter alone ms"] = double(filterNs) / 1e6 / double(std::max(1, keystroke));
    menu.hide();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);

// What this thread has read so far (bytes through read-like calls, and the
// number of those calls), from the kernel's per-thread accounting.
struct ThreadReads {
    qint64 bytes = 0;
    qint64 calls = 0;
};

// Counts for the calling thread only, so reads made by workers do not show. The figures grow over
// the thread's life and mean something only as a difference of two calls. Reading the file is
// itself counted, so a difference includes a little from the earlier call. If the file cannot be
// opened, both values are 0.
ThreadReads guiThreadReads()
{
    ThreadReads reads;
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(long(syscall(SYS_gettid))));
    if (!io.open(QIODevice::ReadOnly))
        return reads;
    // Both prefixes are six characters long, so mid(6) leaves the number: "rchar: 1234" becomes
    // 1234.
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            reads.bytes = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("syscr:"))
            reads.calls = line.mid(6).trimmed().toLongLong();
    }
    return reads;
}

// What the GUI thread reads while the main menu is open and the user rests on
// 40 rows (their previews), goes down through every page (500 clips), and
// types 12 keystrokes into the filter row (every clip set's rows). With the
// rows read ahead on a worker ("prefetch" 1) against rows read when they are
// made (0). The baseline is the same time spent idle with the menu open.
void BM_GuiThreadReadsWhileOpen(benchmark::State& state)
{
    const bool prefetch = state.range(0) == 1;
    BenchStore& bench = benchStore();
    for (auto _ : state) {
        state.PauseTiming();
        TrayClipMenuRows rows(*bench.services);
        TrayClipMenu menu(*bench.services);
        QAction* setsItem = addHead(menu, rows);
        auto* setsMenu = new QMenu(&menu);
        setsItem->setMenu(setsMenu);
        const ClipSet history = bench.setNamed(QStringLiteral("History"));
        const std::vector<Clip> allItems = bench.store->cliplist(history, ClipOrder::newestFirst);
        int loaded = 0;
        // Adds the next 100 rows at most: 0 to 99 on the first call, 100 to 199 on the second.
        // Once all are loaded, end equals loaded and a further call adds nothing.
        auto loadMore = [&] {
            const int end = std::min(loaded + 100, int(allItems.size()));
            for (int i = loaded; i < end; ++i) {
                QAction* row = rows.makeRow(allItems[size_t(i)], i, QColor(Qt::transparent), &menu);
                menu.addAction(row);
            }
            loaded = end;
        };
        loadMore();
        menu.onMenuItemHighlighted.append(loadMore);
        // This hook and prepareClipSetMenu below refer to locals of this iteration but live in the
        // shared store, so they are cleared at the end of the iteration.
        bench.services->hooks.mainMenuClipCount = [&] { return int(allItems.size()); };
        QHash<QMenu*, ClipSet> setMenus;
        for (const ClipSet& set : bench.store->fetchAllClipSets()) {
            QAction* entry = setsMenu->addAction(set.name);
            setMenuTag(entry, 0);
            auto* setMenu = new QMenu(setsMenu);
            entry->setMenu(setMenu);
            setMenus.insert(setMenu, set);
        }
        bench.services->hooks.prepareClipSetMenu = [&](QMenu* setMenu) {
            // A menu that already has rows is left alone, so repeated calls neither read again nor
            // add duplicates.
            if (!setMenu->actions().isEmpty())
                return;
            const ClipSet set = setMenus.value(setMenu);
            // Three sources, cheapest first: History comes from the clips already in memory, other
            // sets from what the prefetcher prepared, and otherwise from a store read on this
            // thread. That last read is what the run without prefetching is meant to show.
            std::vector<Clip> clips;
            if (set.name == QLatin1String("History"))
                clips.assign(allItems.begin(), allItems.begin() + kRowsPerSet);
            else if (const auto prepared = rows.preparedClips(set))
                clips = *prepared;
            else
                clips = bench.store->fetchClips(set, ClipOrder::newestFirst, kRowsPerSet);
            for (int i = 0; i < kRowsPerSet && i < int(clips.size()); ++i)
                setMenu->addAction(
                    rows.makeRow(clips[size_t(i)], i, QColor(Qt::transparent), setMenu));
        };
        if (prefetch) {
            ClipRowPrefetcher::Request request;
            // Starts at 100 because loadMore() has already made the first page, which leaves 400
            // clips to ask for.
            for (size_t i = 100; i < allItems.size(); ++i)
                request.historyClipIds << allItems[i].id();
            for (const ClipSet& set : bench.store->fetchAllClipSets())
                if (set.name != QLatin1String("History"))
                    request.clipSetIds << set.id();
            // The signal is connected before the request is made, so it cannot be missed. Waiting
            // here keeps the prefetching out of the measured part.
            bool done = false;
            QObject::connect(&rows.prefetcher(), &ClipRowPrefetcher::prefetched,
                             [&] { done = true; });
            rows.prefetcher().prefetch(request);
            while (!done)
                spinEvents(10);
        }
        menu.popup(QPoint(10, 10));
        // Lets the opening settle, so that its reads fall into neither the idle nor the busy
        // measurement.
        spinEvents(100);

        const ThreadReads idleStart = guiThreadReads();
        QElapsedTimer clock;
        clock.start();
        spinEvents(1000);
        const ThreadReads idleEnd = guiThreadReads();

        state.ResumeTiming();
        const ThreadReads start = guiThreadReads();
        clock.restart();
        // A copy of the list, so the indexes stay right even if rows are added while the highlight
        // moves. Indexes 8 to 47 are the first 40 clip rows after the fixed items.
        const QList<QAction*> shown = menu.actions();
        for (int i = 8; i < 48; ++i) {
            menu.setActiveAction(shown.at(i));
            spinEvents(10);
        }
        for (int page = 0; page < 5; ++page) {
            // The list is fetched anew each time, because the last row changes whenever a page is
            // added. From 100 rows, four more pages reach 500.
            menu.setActiveAction(menu.actions().last());
            spinEvents(10);
        }
        const QStringList typing{
            QStringLiteral("c"),       QStringLiteral("cl"),     QStringLiteral("cli"),
            QStringLiteral("clip"),    QStringLiteral("clip "),  QStringLiteral("clip 5"),
            QStringLiteral("clip 50"), QStringLiteral("clip 5"), QStringLiteral("clip "),
            QStringLiteral("clip"),    QStringLiteral("c"),      QString()};
        for (const QString& query : typing) {
            menu.filterItems(query);
            spinEvents(10);
        }
        // Fills the busy part up to the length of the idle one, so the two counts cover equal
        // times: after 620 ms of work it waits 380 more. Work that took longer gets no extra wait.
        spinEvents(std::max<qint64>(0, 1000 - clock.elapsed()));
        const ThreadReads end = guiThreadReads();
        state.PauseTiming();
        // Takes off the eight fixed items, leaving the clip rows that were loaded.
        state.counters["rows"] = int(menu.actions().size()) - 8;
        // The idle share is not subtracted; it is reported beside these figures for comparison.
        state.counters["GUI bytes read"] = double(end.bytes - start.bytes);
        state.counters["GUI reads"] = double(end.calls - start.calls);
        state.counters["idle bytes read"] = double(idleEnd.bytes - idleStart.bytes);
        state.counters["idle reads"] = double(idleEnd.calls - idleStart.calls);
        menu.hide();
        // Must happen before the menu, rows and clips of this iteration are destroyed, since the
        // hooks refer to them.
        bench.services->hooks.prepareClipSetMenu = {};
        bench.services->hooks.mainMenuClipCount = {};
        spinEvents(50);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GuiThreadReadsWhileOpen)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
