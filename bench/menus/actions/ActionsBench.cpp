// The per-clip action menu and the pop-up paste menu as the user meets them:
// building the action menu of a clip (with 20 clip sets to move it to),
// listing the applications of "Open With" with their icons from the
// desktop's real list (60 desktop entries for text), and building the paste
// menu of 10 clip sets of 50 text clips with the real clip rows.

#include "StoreServices.h"
#include "TestSession.h"
#include "Tools.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/actions/ClipMenuActions.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/openwith/OpenWithApps.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "platform/applications/X11DesktopApplications.h"
#include "tests/app/support/StoreGuiUpdates.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times four menu tasks against one World, a filled store with its menu services, which the first
// call of world() makes and later calls share. Each benchmark fetches it before its loop, so
// filling the store stays out of the timings. Inside the loops each pass makes its own menu or
// list and drops it again, so a fresh build is measured, tear-down included. The two action menu
// benchmarks work from World's actions services and the paste menu from its rows services, and
// both point to the same store.
constexpr int kClipSets = 10;
constexpr int kClipsPerSet = 50;
// The sets added by name, Set 0 to Set 19. Only Set 1 to Set 9 get clips later on, so Set 0 and
// Set 10 to Set 19 stay empty.
constexpr int kMoveTargets = 20;
constexpr int kDesktopEntries = 60;

// A store opened the way the tests open one; the menus on the real desktop.
struct World : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    QTemporaryDir folder;
    X11DesktopApplications desktop;
    // Declared before files, which is built from *folders, so that it is destroyed after it.
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;
    std::unique_ptr<ClipMenuActionServices> actions;
    std::unique_ptr<ClipMenuServices> rows;
    FakeSystemClipboard systemClipboard;
    QString sample;

    World()
    {
        const QString applications =
            TestSession::instance().dataHome() + QStringLiteral("/applications");
        QDir().mkpath(applications);
        for (int i = 0; i < kDesktopEntries; ++i) {
            // The destructor closes and flushes the file at the end of each turn, so all 60
            // entries are on disk before the tool below reads the folder.
            QFile entry(applications + QStringLiteral("/bench-editor-%1.desktop").arg(i));
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=Bench Editor " +
                        QByteArray::number(i) +
                        "\nExec=true %F\nIcon=text-editor\nMimeType=text/plain;\n");
        }
        // Rebuilds the folder's MIME cache from the entries' MimeType lines, so it has to come
        // after they are written.
        runTool(QStringLiteral("update-desktop-database"), {applications});

        openSettings(folder.filePath(QStringLiteral("s.plist")));
        settings->setBool(DefaultsKey::ShowTextClip, true);
        // 10 sets of 50 make 500 clips, so 1000 leaves room for them even if the limit counts the
        // whole store.
        settings->setInteger(DefaultsKey::ClipsLimit, 1000);
        storeFolder = folder.filePath(QStringLiteral("Store"));
        openStore();
        for (int set = 0; set < kMoveTargets; ++set)
            store->addClipSet(QStringLiteral("Set %1").arg(set));
        // Turn 0 fills History through addClip. Turns 1 to 9 reuse names that the loop above has
        // already added, so addClipToClipSet is given the name of an added set.
        for (int set = 0; set < kClipSets; ++set) {
            const QString name =
                set == 0 ? QStringLiteral("History") : QStringLiteral("Set %1").arg(set);
            for (int i = 0; i < kClipsPerSet; ++i) {
                ClipData record;
                const QString text =
                    QStringLiteral("Clip %1 of %2: some words to show").arg(i).arg(name);
                record.clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
                record.date = QDateTime::currentDateTime();
                // type carries the name of the clip set, while category carries the kind of
                // content.
                record.type = name;
                record.category = QStringLiteral("Text");
                record.clipText = text;
                if (set == 0)
                    store->addClip(record);
                else
                    store->addClipToClipSet(record);
            }
        }
        folders = std::make_unique<AppFolders>(AppFolders::standardRoots());
        files = std::make_unique<TemporaryFiles>(*folders);
        sample = files->writeTempTextFile(QStringLiteral("sample"));
        actions = std::make_unique<ClipMenuActionServices>(
            ClipMenuActionServices{*settings, guiUpdates, *alert, desktop});
        actions->clips = store.get();
        actions->store = store.get();
        actions->temporaryFiles = files.get();
        // Hands back the one file written above, so this hook adds no file writing to a timed
        // pass.
        actions->openWithTextPath = [this] { return sample; };
        rows = std::unique_ptr<ClipMenuServices>(
            new ClipMenuServices{*settings, guiUpdates, desktop, *alert});
        rows->clips = store.get();
        rows->store = store.get();
    }

    // Drops both service objects before closeAll, because the pointers they got from store.get()
    // do not keep the store alive. The other members are destroyed only after this body, and the
    // StoreServices base after them.
    ~World()
    {
        files->removeAll();
        rows.reset();
        actions.reset();
        closeAll();
    }
};

// Makes the World on first use and keeps it until the program exits. A benchmark that changed the
// store would therefore shift the results of those that run after it.
World& world()
{
    static World instance;
    return instance;
}

void BM_BuildActionMenuOfATextClip(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        // Lives for one pass, so its destruction is timed together with the build.
        QMenu menu;
        auto* actions = new ClipMenuActions(*w.actions, &menu);
        actions->clipCategory = QStringLiteral("Text");
        actions->clipDict = ClipDictionary{{QString(ClipboardType::String), QByteArray("abc")}};
        actions->clipSetName = QStringLiteral("History");
        actions->buildActionMenu(&menu);
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_BuildActionMenuOfATextClip)->Unit(benchmark::kMicrosecond);

void BM_OpenWithListWithIcons(benchmark::State& state)
{
    World& w = world();
    qsizetype listed = 0;
    for (auto _ : state) {
        const QList<OpenWithApp> apps = openWithApps(w.desktop, w.sample, true);
        listed = apps.size();
        benchmark::DoNotOptimize(apps);
    }
    // The count from the last pass, reported so that a time taken over a short list can be told
    // from one over the full list.
    state.counters["applications"] = double(listed);
}
BENCHMARK(BM_OpenWithListWithIcons)->Unit(benchmark::kMillisecond);

void BM_OpenWithMenuFilledOnOpening(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        QMenu menu;
        auto* actions = new ClipMenuActions(*w.actions, &menu);
        actions->clipDict = ClipDictionary{{QString(ClipboardType::String), QByteArray("abc")}};
        actions->buildActionMenu(&menu);
        // Is handed the very menu that buildActionMenu has just filled, not a submenu, so both
        // steps are in the time.
        actions->loadOpenWithMenu(&menu, QStringLiteral("Text"));
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_OpenWithMenuFilledOnOpening)->Unit(benchmark::kMillisecond);

void BM_PastePopupMenuWithRealRows(benchmark::State& state)
{
    World& w = world();
    ClipSetPopupMenuServices services{*w.settings, *w.store, w.desktop, w.systemClipboard};
    // Makes the row of one clip, or gives nullptr when the row reports itself invalid. Such a row
    // was already given its parent, and deleting it detaches it again. The return type is spelled
    // out because PopupClipRow* and nullptr would not deduce to one type.
    services.makeClipRow = [&w](const Clip& clip, int index, int setNumber,
                                QObject* parent) -> QAction* {
        auto* row = new PopupClipRow(clip, index, setNumber, *w.rows, parent);
        if (!row->isValidClip) {
            delete row;
            return nullptr;
        }
        return row;
    };
    for (auto _ : state) {
        // Construction, showing and dismissal are all timed. services stands outside the loop and
        // outlives each menu made from it.
        ClipSetPopupMenu menu(services);
        menu.menuType = false;
        menu.showWindow(QPoint(100, 100));
        benchmark::DoNotOptimize(menu.clipMenu()->actions().size());
        menu.dismissMenu();
    }
}
BENCHMARK(BM_PastePopupMenuWithRealRows)->Unit(benchmark::kMillisecond);

} // namespace
