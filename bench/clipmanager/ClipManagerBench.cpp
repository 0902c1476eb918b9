// A clip manager window over the store at its largest (250 clip sets × 500
// clips, one clip in ten a ~500 KB PNG), "SaveClips" on, drawn offscreen.
//
// Targets: opening to History's first page < 300 ms; a reload of the open
// window < 300 ms; a capture shown on top < 50 ms; the next 100 clips < 100 ms; an
// open window adds < 150 MB; a search keystroke over 500 clips < 10 ms and
// over 250 sets < 5 ms (the first in a set, which loads its clips not
// loaded yet, measured beside); exporting or dragging out a 500-clip set < 2 s,
// written off the GUI thread, which never stalls over 50 ms meanwhile.

#include "FullStoreBuilder.h"
#include "GuiStallMeter.h"
#include "StoreServices.h"
#include "bench/ProcessStatus.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/ClipListPane.h"
#include "clipmanager/panes/ClipSetExporter.h"
#include "clipmanager/panes/ClipSetPane.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/panes/PlainClipSetList.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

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
    StoreGuiUpdates guiUpdates{storeEvents};
    OpenedStore()
    {
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tessarine/bench-clipmanager.plist"));
        settings->setBool(DefaultsKey::SaveClips, true);
        settings->setBool(DefaultsKey::ShowTextClip, true);
        settings->setBool(DefaultsKey::ShowImageClip, true);
        settings->setInteger(DefaultsKey::ClipsLimit, FullStoreBuilder::kClipsPerSet);
        storeFolder = ::storeFolder();
        openStore();
        services = std::unique_ptr<ClipManagerServices>(new ClipManagerServices{
            *settings, guiUpdates, *store, *store, *store, *store, *store, *alert});
        services->desktopApps = &desktopApps;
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

std::unique_ptr<ClipManagerView> openWindow()
{
    auto view = std::make_unique<ClipManagerView>(*opened().services);
    view->resize(900, 560);
    view->show();
    return view;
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
    std::unique_ptr<ClipManagerView> view;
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
        benchmark::DoNotOptimize(view->state().selectedClip());
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToHistorysFirstPage)->Iterations(20)->Unit(benchmark::kMillisecond);

// A reload (clipManagerReload) in an open window: the view model rebuilt from the store and
// the selection found again.
void BM_RefreshGUIReload(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    for (auto _ : state) {
        Q_EMIT opened().guiUpdates.clipManagerReload();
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
    ClipManagerModel& container = view->state().container();
    for (auto _ : state) {
        state.PauseTiming();
        if (!container.at(0).hasMoreClips()) {
            container.loadClipSets();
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

// Every page of the selected set loaded.
void loadWholeSet(ClipManagerView& view)
{
    ClipManagerModel& container = view.state().container();
    const int set = view.state().selectedSetIndex();
    while (set >= 0 && container.at(set).hasMoreClips()) {
        bool done = false;
        container.loadMoreClips(container.at(set), [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents();
    }
    settle();
}

// One key typed into a search field, from the key press to the list laid
// out again: the word is typed a key at a time, then erased (not timed).
void typeSearchKeys(benchmark::State& state, QLineEdit* field, QAbstractItemView* list,
                    const QString& word)
{
    int next = 0;
    for (auto _ : state) {
        if (next == word.size()) {
            state.PauseTiming();
            field->clear();
            QCoreApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
        const QChar key = word.at(next++);
        QKeyEvent press(QEvent::KeyPress, key.unicode(), Qt::NoModifier, QString(key));
        QApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        list->viewport()->repaint();
    }
    field->clear();
    QCoreApplication::processEvents();
}

// "Search in clips" over History's 500 loaded clips (titles "Clip n: ...",
// triggers "tn").
void BM_SearchKeystrokeOver500Clips(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    loadWholeSet(*view);
    if (view->clipListPane()->model()->rowCount() != FullStoreBuilder::kClipsPerSet) {
        state.SkipWithError("History is not loaded whole");
        return;
    }
    typeSearchKeys(state, view->clipColumn()->searchField(), view->clipListPane(),
                   QStringLiteral("clip 12"));
}
BENCHMARK(BM_SearchKeystrokeOver500Clips)->Iterations(140)->Unit(benchmark::kMillisecond);

// The first key typed into "Search in clips" while History shows its first
// page of 100 of its 500 clips, from the key press to the list laid out
// again: the search covers every clip, so the 400 not loaded yet are loaded
// first (once; the next keys filter what is loaded).
void BM_FirstSearchKeystrokeInA500ClipSet(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = openWindow();
        settle();
        QLineEdit* field = view->clipColumn()->searchField();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        view->clipListPane()->viewport()->repaint();
        state.PauseTiming();
        state.counters["rows"] = double(view->clipListPane()->model()->rowCount());
        view.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchKeystrokeInA500ClipSet)->Iterations(5)->Unit(benchmark::kMillisecond);

// "Search in clipSets" over the 250 sets ("Set n").
void BM_SearchKeystrokeOver250Sets(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    if (view->clipSetPane()->model()->rowCount() != FullStoreBuilder::kClipSets) {
        state.SkipWithError("not every set is listed");
        return;
    }
    typeSearchKeys(state, view->clipSetSidebar()->searchField(), view->clipSetPane(),
                   QStringLiteral("set 12"));
}
BENCHMARK(BM_SearchKeystrokeOver250Sets)->Iterations(120)->Unit(benchmark::kMillisecond);

// The longest the GUI thread went without turning its event loop while
// what `start` began ran, and whether `finished` came within 30 s.
struct Stalls {
    double worstMs = 0;
    bool finished = false;
};

Stalls watchGuiThread(const std::function<void()>& start, const std::function<bool()>& finished)
{
    Stalls stalls;
    GuiStallMeter meter;
    meter.start();
    start();
    QElapsedTimer total;
    total.start();
    while (!(stalls.finished = finished()) && total.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    meter.stop();
    stalls.worstMs = meter.longestMs();
    return stalls;
}

int filesUnder(const QString& folder)
{
    int files = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++files;
    return files;
}

// "Export" of History (500 clips, fifty of them ~500 KB pictures) into a
// folder, from the command to the report on the GUI thread.
void BM_ExportA500ClipSet(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    auto view = openWindow();
    settle();
    ClipSetExporter* exporter = view->exporter();
    QTemporaryDir target;
    double worst = 0;
    int files = 0;
    for (auto _ : state) {
        bool done = false;
        bool succeeded = false;
        const QMetaObject::Connection connection =
            QObject::connect(exporter, &ClipSetExporter::exported, [&](bool ok) {
                done = true;
                succeeded = ok;
            });
        const Stalls stalls =
            watchGuiThread([&] { exporter->exportTo(target.path()); }, [&] { return done; });
        state.PauseTiming();
        QObject::disconnect(connection);
        worst = std::max(worst, stalls.worstMs);
        if (!stalls.finished || !succeeded) {
            state.SkipWithError("the export failed");
            return;
        }
        files = filesUnder(target.path());
        state.ResumeTiming();
    }
    state.counters["gui_worst_stall_ms"] = worst;
    state.counters["files"] = files;
}
BENCHMARK(BM_ExportA500ClipSet)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// History's row dragged out of the window: from the start of the drag to the
// folder a drop target asks for. The drag offers its data at once; the
// folder is written on a worker meanwhile (the GUI thread's longest stall
// counted until it is written), then the target's request is answered.
void BM_DragOutA500ClipSet(benchmark::State& state)
{
    if (!haveStore(state))
        return;
    QTemporaryDir privateFolder;
    const QString root = privateFolder.path();
    opened().services->privateTemporaryFolder = [root] { return root; };
    auto view = openWindow();
    settle();
    ClipSetExporter* exporter = view->exporter();
    double worst = 0;
    int files = 0;
    for (auto _ : state) {
        std::unique_ptr<QMimeData> data;
        QString folder;
        const int before = filesUnder(root);
        const Stalls stalls = watchGuiThread(
            [&] { data.reset(exporter->dragOutData(0)); },
            [&] { return !data || QThreadPool::globalInstance()->activeThreadCount() == 0; });
        if (data)
            folder = QUrl::fromEncoded(data->data(QStringLiteral("text/uri-list")).trimmed())
                         .toLocalFile();
        state.PauseTiming();
        worst = std::max(worst, stalls.worstMs);
        if (!stalls.finished || folder.isEmpty()) {
            state.SkipWithError("no folder was written");
            return;
        }
        files = filesUnder(root) - before;
        state.ResumeTiming();
    }
    opened().services->privateTemporaryFolder = nullptr;
    state.counters["gui_worst_stall_ms"] = worst;
    state.counters["files"] = files;
}
BENCHMARK(BM_DragOutA500ClipSet)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
