// The Exclude, Stats and Advanced panes, offscreen: the Exclude pane shown
// with 500 installed applications (real desktop entries, listed through the
// desktop's own lookup) and the longest wait of the event loop meanwhile;
// the Stats pane's refresh over the full store (250 clip sets × 500 clips);
// the Advanced pane made and shown; and the clips limit lowered from 500 to
// 50 on the full store, as the pane does it once the user has said yes.
//
// Targets: Exclude shown < 300 ms with no wait over 16 ms; Stats refresh
// < 5 ms; Advanced shown < 10 ms; limit 500 -> 50 < 5 s.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "GuiStallMeter.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/applications/X11DesktopApplications.h"
#include "preferences/advanced/AdvancedPane.h"
#include "preferences/advanced/LimitPopUps.h"
#include "preferences/advanced/ResetAndLimitsActions.h"
#include "preferences/exclude/ExcludePane.h"
#include "preferences/stats/StatsPane.h"
#include "store/folders/AutomaticBackup.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kApplications = 500;

// The store at its largest count of clip sets and clips. Its images are
// small (16 KB): the panes count and delete rows, and a copy per run of the
// limit benchmark stays quick.
QString fullStoreFolder()
{
    static const QString folder = [] {
        FullStoreBuilder::Shape shape;
        shape.imageBytes = 16 * 1024;
        return FullStoreBuilder::ensureBuilt(QStringLiteral(TESSARINE_BENCH_PANES_DIR), shape);
    }();
    return folder;
}

// A store, its services and what the panes add to them.
struct OpenedStore : StoreServices {
    StoreGuiUpdates guiUpdates{storeEvents};
    explicit OpenedStore(const QString& folder)
    {
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tessarine/bench-panes.plist"));
        settings->setBool(DefaultsKey::SaveClips, true);
        settings->setInteger(DefaultsKey::ClipsLimit, FullStoreBuilder::kClipsPerSet);
        settings->setInteger(DefaultsKey::ClipSetLimit, FullStoreBuilder::kClipSets);
        storeFolder = folder;
        openStore();
        automatic = std::make_unique<AutomaticBackup>(*stack, *settings);
        // Every question is answered with its first button.
        alerts.responder = [](const AlertRequest&) { return AlertAnswer{0}; };
    }
    ~OpenedStore() { automatic.reset(); }

    AdvancedPaneServices advancedServices()
    {
        AdvancedPaneServices services{
            {*settings, guiUpdates, *alert, desktopApps, systemClipboard}};
        services.clips = store.get();
        services.clipSets = store.get();
        services.importer = store.get();
        services.automaticBackup = automatic.get();
        services.resetSettings = [] {};
        services.clearAllHistoryClips = [] {};
        return services;
    }

    FakeSystemClipboard systemClipboard;
    std::unique_ptr<AutomaticBackup> automatic;
};

// 500 desktop entries in the user's applications folder, a third with a
// themed icon, a third with an icon that no theme has, a third with none.
void writeApplications()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
    QDir().mkpath(folder);
    const char* icons[] = {"Icon=utilities-terminal\n", "Icon=no-such-icon-anywhere\n", ""};
    for (int index = 0; index < kApplications; ++index) {
        QFile entry(folder +
                    QStringLiteral("/org.bench.App%1.desktop").arg(index, 3, 10, QChar('0')));
        entry.open(QIODevice::WriteOnly);
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench App %1\n"
                                   "Exec=/bin/true %%U\n%2")
                        .arg((index * 7919) % kApplications)
                        .arg(QLatin1String(icons[index % 3]))
                        .toUtf8());
    }
}

void BM_ExcludePaneShownWith500Applications(benchmark::State& state)
{
    writeApplications();
    X11DesktopApplications desktopApps;
    FakeSystemClipboard systemClipboard;
    OpenedStore opened(QDir::tempPath() + QStringLiteral("/bench-exclude-store"));
    PreferencesServices services{*opened.settings, opened.guiUpdates, *opened.alert, desktopApps,
                                 systemClipboard};
    double longestStall = 0;
    qint64 longestMaking = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Made and shown with its empty table: one stretch of the GUI thread.
        ExcludePane pane(services);
        pane.show();
        QCoreApplication::processEvents();
        longestMaking = qMax(longestMaking, clock.nsecsElapsed());
        // Then the listing, while the pane can be used.
        GuiStallMeter stalls;
        stalls.start();
        QEventLoop loop;
        QObject::connect(&pane, &ExcludePane::listed, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        pane.prepareToShow();
        loop.exec();
        // The rows painted once.
        QCoreApplication::processEvents();
        stalls.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longestStall = qMax(longestStall, stalls.longestMs());
        rows = int(pane.rows().size());
    }
    state.counters["rows"] = rows;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["making_ms"] = double(longestMaking) / 1e6;
}
BENCHMARK(BM_ExcludePaneShownWith500Applications)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_StatsRefreshOnFullStore(benchmark::State& state)
{
    if (fullStoreFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    OpenedStore opened(fullStoreFolder());
    StatsPaneServices services{{*opened.settings, opened.guiUpdates, *opened.alert,
                                opened.desktopApps, opened.systemClipboard}};
    ClipStore* store = opened.store.get();
    services.clipSetsCount = [store] { return store->clipSetsCount(); };
    services.clipsCount = [store] { return store->clipsCount(); };
    StatsPane pane(services);
    pane.prepareToShow();
    pane.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        pane.refreshStats();
    state.counters["clips"] = store->clipsCount();
}
BENCHMARK(BM_StatsRefreshOnFullStore)->Unit(benchmark::kMillisecond);

void BM_AdvancedPaneShown(benchmark::State& state)
{
    if (fullStoreFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    OpenedStore opened(fullStoreFolder());
    opened.settings->setBool(DefaultsKey::BackupAuto, true);
    for (auto _ : state) {
        AdvancedPane pane(opened.advancedServices());
        pane.prepareToShow();
        pane.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AdvancedPaneShown)->Unit(benchmark::kMillisecond);

void BM_ClipsLimit500To50OnFullStore(benchmark::State& state)
{
    if (fullStoreFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    const QString copy = QDir::tempPath() + QStringLiteral("/bench-limit-store");
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(copy).removeRecursively();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), fullStoreFolder(), copy});
        auto opened = std::make_unique<OpenedStore>(copy);
        auto pane = std::make_unique<AdvancedPane>(opened->advancedServices());
        pane->prepareToShow();
        auto* popUp = pane->findChild<QComboBox*>(QStringLiteral("clipsLimitPopupBtn"));
        popUp->setCurrentIndex(popUp->findData(50));
        state.ResumeTiming();
        pane->actions().clipsLimitClicked(popUp);
        state.PauseTiming();
        left = opened->store->clipsCount();
        pane.reset();
        opened.reset();
        state.ResumeTiming();
    }
    QDir(copy).removeRecursively();
    state.counters["clips_left"] = left;
}
BENCHMARK(BM_ClipsLimit500To50OnFullStore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
