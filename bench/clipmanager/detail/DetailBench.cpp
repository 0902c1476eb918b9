// The clip manager's detail pane, drawn offscreen.
//
// Targets: a clip of 1 MB RTF shows in the editor < 150 ms; saving 100 KB of
// text, the reload included, < 50 ms on the largest store; a position move
// in a 500-clip set < 20 ms; the duplicate-trigger check with 10,000
// triggers < 5 ms; a 5000 x 5000 PNG blocks the GUI < 50 ms.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/BenchTools.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// About `characters` of prose: words of two to ten letters, a line end
// after every dozen or so, and the round's number in front.
QString proseText(qsizetype characters, int round)
{
    QString text = QString::number(round) + u' ';
    QRandomGenerator random(quint32(round) + 1);
    int words = 0;
    while (text.size() < characters) {
        text += QString(2 + random.bounded(9), QChar(u'a' + random.bounded(26)));
        text += ++words % 12 == 0 ? u'\n' : u' ';
    }
    text.truncate(characters);
    return text;
}

// The largest store, opened as the application opens it.
struct FullStore : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    FullStore()
    {
        FullStoreBuilder::Shape shape;
        shape.decodableImages = true;
        const QString folder =
            FullStoreBuilder::ensureBuilt(QStringLiteral(TESSARINE_BENCH_CLIPMANAGER_DIR), shape);
        if (folder.isEmpty())
            return;
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tessarine/bench-clipmanager-detail.plist"));
        settings->setBool(DefaultsKey::SaveClips, true);
        settings->setInteger(DefaultsKey::ClipsLimit, FullStoreBuilder::kClipsPerSet);
        storeFolder = folder;
        openStore();
        services = std::unique_ptr<ClipManagerServices>(new ClipManagerServices{
            *settings, guiUpdates, *store, *store, *store, *store, *store, *alert});
        ok = true;
    }
    std::unique_ptr<ClipManagerServices> services;
    bool ok = false;
};

FullStore& fullStore()
{
    static FullStore* shared = new FullStore;
    return *shared;
}

// A window on the full store with its second set (a 500-clip user set)
// selected.
struct Window {
    Window()
    {
        view = std::make_unique<ClipManagerView>(*fullStore().services);
        view->resize(1000, 700);
        view->show();
        settle();
        ClipManagerModel& container = view->state().container();
        view->actions().changeSelectedClipSet(container.at(2));
        settle();
    }
    std::unique_ptr<ClipManagerView> view;
};

void BM_OpenMegabyteRtfInTheEditor(benchmark::State& state)
{
    const std::optional<AttributedText> text = AttributedText::fromRtf(largeRtf(1024 * 1024));
    if (!text) {
        state.SkipWithError("the RTF did not read");
        return;
    }
    ClipTextEditor editor;
    editor.resize(600, 500);
    editor.show();
    settle();
    for (auto _ : state) {
        editor.setText(*text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor.setText(AttributedText::plain(QStringLiteral("between")));
        settle();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(text->string().size());
}
BENCHMARK(BM_OpenMegabyteRtfInTheEditor)->Iterations(10)->Unit(benchmark::kMillisecond);

// Prose pasted into the pane's editor, as a user edits: the save takes the
// text from the editor, writes it and reloads the window's view model. (A
// text without any place to break a line would time the toolkit's line
// breaking instead: a 100 KB word takes it over a second.)
void BM_SaveHundredKilobytesWithReload(benchmark::State& state)
{
    if (!fullStore().ok) {
        state.SkipWithError("no full store");
        return;
    }
    Window window;
    ClipManagerState& model = window.view->state();
    // A text clip of the set.
    const QList<ManagerClip> listed = model.currentSelectedClipSet()->clipList;
    for (const ManagerClip& clip : listed) {
        if (clip.category == QLatin1String("Text")) {
            window.view->actions().changeSelectedClip(clip);
            break;
        }
    }
    // The text goes in as the user's own paste into the pane's editor; the
    // save takes it from there.
    ClipTextEditor* editor = window.view->findChild<ClipTextEditor*>();
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor->textView()->selectAll();
        editor->textView()->insertPlainText(proseText(100 * 1024, round++));
        settle();
        state.ResumeTiming();
        window.view->actions().saveEditedText();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveHundredKilobytesWithReload)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PositionMoveInAFiveHundredClipSet(benchmark::State& state)
{
    if (!fullStore().ok) {
        state.SkipWithError("no full store");
        return;
    }
    fullStore().settings->setString(QString(DefaultsKey::SortMenu),
                                    QString(SortMenuValue::SortByPosition));
    Window window;
    ClipManagerState& model = window.view->state();
    ClipManagerModel& container = model.container();
    // Every page of the set loaded.
    const int index = model.selectedSetIndex();
    while (container.at(index).hasMoreClips()) {
        bool done = false;
        container.loadMoreClips(container.at(index), [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents();
    }
    model.setSelectedClipSet(container.at(index));
    window.view->actions().changeSelectedClip(container.at(index).clipList.first());
    const int last = int(container.at(index).clipList.size()) - 1;
    ClipDetailActions& detail = window.view->detailActions();
    bool down = true;
    for (auto _ : state) {
        const QString to = QString::number(down ? last : 0);
        model.setClipId(to);
        detail.moveClipToPosition(to);
        down = !down;
    }
    state.counters["clips"] = double(last + 1);
    fullStore().settings->removeObject(QString(DefaultsKey::SortMenu));
}
BENCHMARK(BM_PositionMoveInAFiveHundredClipSet)->Iterations(40)->Unit(benchmark::kMillisecond);

// A store of its own with 10,000 clips that have triggers.
void BM_DuplicateTriggerCheckAmongTenThousand(benchmark::State& state)
{
    QTemporaryDir folder;
    StoreServices services;
    services.openSettings(folder.filePath(QStringLiteral("settings.plist")));
    services.storeFolder = folder.filePath(QStringLiteral("Store"));
    services.openStore();
    StoreConnection& connection = *services.stack->persistentContainer();
    const qint64 setId = services.setNamed(QStringLiteral("Favorites")).id();
    {
        StoreTransaction transaction(connection);
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
        for (int i = 0; i < 10000; ++i) {
            Clip clip;
            clip.category = QStringLiteral("Text");
            clip.createdDate = start.addSecs(i);
            clip.updatedDate = clip.createdDate;
            clip.type = QStringLiteral("Favorites");
            clip.trigger = QStringLiteral("Tr%1").arg(i);
            clip.triggerStatus = true;
            const ClipDictionary dictionary{
                {QString(ClipboardType::String), QByteArray::number(i)}};
            clip.hashKey = ClipHash::clipboardHash(dictionary);
            QString error;
            ClipRows::insertClip(connection, clip, setId, ClipArchive::archive(dictionary), &error);
        }
        transaction.commit();
    }
    int n = 0;
    for (auto _ : state) {
        // Half of them taken (in another case), half free.
        const QString trigger =
            (n % 2 ? QStringLiteral("tR%1") : QStringLiteral("free%1")).arg(n * 37 % 10000);
        benchmark::DoNotOptimize(services.store->isTriggerAvailable(trigger, 1));
        ++n;
    }
    services.closeAll();
}
BENCHMARK(BM_DuplicateTriggerCheckAmongTenThousand)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The GUI thread's part of showing a 5000 x 5000 PNG clip: selecting it and
// drawing the pane (the picture decodes on a worker).
void BM_HugePictureBlocksTheGuiBriefly(benchmark::State& state)
{
    QTemporaryDir folder;
    StoreServices services;
    services.openSettings(folder.filePath(QStringLiteral("settings.plist")));
    services.storeFolder = folder.filePath(QStringLiteral("Store"));
    services.openStore();
    QImage picture(5000, 5000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); y += 50)
        for (int x = 0; x < picture.width(); x += 50)
            picture.setPixel(x, y, random.generate());
    const QByteArray png = pngData(picture);
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Image");
    services.settings->setBool(DefaultsKey::SaveClips, true);
    services.store->addClip(record);
    ClipData text;
    text.clipDict = ClipDictionary{{QString(ClipboardType::String), "text"}};
    text.date = QDateTime::currentDateTimeUtc().addSecs(1);
    text.type = QStringLiteral("History");
    text.category = QStringLiteral("Text");
    text.clipText = QStringLiteral("text");
    services.store->addClip(text);
    StoreGuiUpdates guiUpdates{services.storeEvents};
    ClipStore& store = *services.store;
    ClipManagerServices clipManager{
        *services.settings, guiUpdates, store, store, store, store, store, *services.alert};
    {
        ClipManagerView view(clipManager);
        view.resize(1000, 700);
        view.show();
        settle();
        const QList<ManagerClip> clips = view.state().currentSelectedClipSet()->clipList;
        if (clips.size() < 2) {
            state.SkipWithError("the clips were not stored");
        } else {
            for (auto _ : state) {
                view.actions().changeSelectedClip(clips.at(1));
                QCoreApplication::processEvents();
                state.PauseTiming();
                view.actions().changeSelectedClip(clips.at(0));
                settle();
                state.ResumeTiming();
            }
        }
        settle();
    }
    services.closeAll();
}
BENCHMARK(BM_HugePictureBlocksTheGuiBriefly)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
