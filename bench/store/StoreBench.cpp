// The store at its largest (250 clip sets × 500 clips, one clip in ten a
// ~500 KB image), opened as a launch with "SaveClips" on opens it.
//
// Targets: opening and ensuring the default sets < 300 ms; capturing a text
// clip into a full History < 5 ms (median); trigger lookup < 1 ms; the first
// 100 clips of a set < 5 ms; process memory after opening < 150 MB.

#include "FullStoreBuilder.h"
#include "StoreServices.h"
#include "bench/ProcessStatus.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

QString storeFolder()
{
    static const QString folder =
        FullStoreBuilder::ensureBuilt(QStringLiteral(TESSARINE_BENCH_STORE_DIR));
    return folder;
}

// The services of the application around one opened store.
struct OpenedStore : StoreServices {
    OpenedStore()
    {
        openSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tessarine/bench-settings.plist"));
        storeFolder = ::storeFolder();
        openStore();
    }
};

void writeSettings(Settings& settings)
{
    settings.setBool(DefaultsKey::SaveClips, true);
    settings.setBool(DefaultsKey::ShowTextClip, true);
    settings.setBool(DefaultsKey::ShowImageClip, true);
    settings.setBool(DefaultsKey::ShowURLClip, true);
    settings.setBool(DefaultsKey::DeleteImage, true);
    settings.setInteger(DefaultsKey::ImageSizeLimit, 1);
    settings.setInteger(DefaultsKey::ClipsLimit, FullStoreBuilder::kClipsPerSet);
    settings.setInteger(DefaultsKey::ClipSetLimit, FullStoreBuilder::kClipSets);
    settings.synchronize();
}

// What a launch does with the store.
void launch(OpenedStore& opened)
{
    opened.store->ensureDefaultClipSets();
    if (!opened.settings->boolForKey(DefaultsKey::SaveClips))
        opened.store->removeAllData();
}

// Registered first, so it runs in a process that has done nothing else.
void BM_MemoryAfterOpeningFullStore(benchmark::State& state)
{
    if (storeFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    auto opened = std::make_unique<OpenedStore>();
    writeSettings(*opened->settings);
    for (auto _ : state) {
        launch(*opened);
        // And what the first look at the menus reads.
        const auto clipSets = opened->store->fetchAllClipSets();
        benchmark::DoNotOptimize(
            opened->store->fetchClips(clipSets.front(), ClipOrder::newestFirst, 100));
    }
    state.counters["rss_MB"] = double(processStatusKb("VmRSS:")) / 1024.0;
    state.counters["peak_rss_MB"] = double(processStatusKb("VmHWM:")) / 1024.0;
    state.counters["clipsets"] = double(opened->store->clipSetsCount());
    state.counters["clips"] = double(opened->store->clipsCount());
}
BENCHMARK(BM_MemoryAfterOpeningFullStore)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenFullStoreAndEnsureDefaultSets(benchmark::State& state)
{
    if (storeFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    for (auto _ : state) {
        auto opened = std::make_unique<OpenedStore>();
        launch(*opened);
        benchmark::DoNotOptimize(opened->store->historyClipSet());
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFullStoreAndEnsureDefaultSets)->Unit(benchmark::kMillisecond);

// One opened store for the remaining benchmarks, kept open across their
// runs (as the application keeps it).
// The same after the store file has left the page cache (as after a
// reboot): its pages are dropped before every open.
void dropFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void BM_OpenFullStoreColdCache(benchmark::State& state)
{
    if (storeFolder().isEmpty()) {
        state.SkipWithError("no full store");
        return;
    }
    const QString file = storeFolder() + QStringLiteral("/Tessarine.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        dropFromPageCache(file);
        dropFromPageCache(file + QStringLiteral("-wal"));
        state.ResumeTiming();
        auto opened = std::make_unique<OpenedStore>();
        launch(*opened);
        benchmark::DoNotOptimize(opened->store->historyClipSet());
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFullStoreColdCache)->Iterations(20)->Unit(benchmark::kMillisecond);

class FullStore : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        if (storeFolder().isEmpty())
            return;
        static std::unique_ptr<OpenedStore> shared;
        if (!shared) {
            shared = std::make_unique<OpenedStore>();
            writeSettings(*shared->settings);
            launch(*shared);
            shared->desktopApps.setFrontmostApplicationNamed(
                QStringLiteral("org.gnome.TextEditor"));
        }
        opened = shared.get();
        clipSets = opened->store->fetchAllClipSets();
    }

    OpenedStore* opened = nullptr;
    std::vector<ClipSet> clipSets;
};

// Each capture judges the previous clip 0, trims the full History by one and
// inserts the new clip; the counters are written through to the settings.
BENCHMARK_DEFINE_F(FullStore, CaptureTextIntoFullHistory)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    static int copy = 0;
    for (auto _ : state) {
        ClipData record;
        const QString text = QStringLiteral("benchmark copy %1 %2")
                                 .arg(++copy)
                                 .arg(QDateTime::currentMSecsSinceEpoch());
        record.clipDict = ClipDictionary{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}};
        record.type = QStringLiteral("History");
        record.category = QStringLiteral("Text");
        record.isSystemClip = true;
        record.clipText = text;
        opened->store->addClip(record);
    }
    state.counters["history_clips"] = double(opened->store->clipsCount(clipSets.front()));
}
// One capture per repetition, so the median is that of single captures.
BENCHMARK_REGISTER_F(FullStore, CaptureTextIntoFullHistory)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(FullStore, TriggerLookupHit)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    int pasted = 0;
    opened->store->setTriggerPaster(
        [&](const ClipDictionary&, const QString&, int, bool, bool) { ++pasted; });
    // A trigger of the last clip set, typed in upper case.
    const QString typed = QStringLiteral("T%1").arg(
        qint64(FullStoreBuilder::kClipSets - 1) * FullStoreBuilder::kClipsPerSet + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(opened->store->pasteTriggerClip(typed, 4));
    if (pasted == 0)
        state.SkipWithError("the trigger was not found");
}
BENCHMARK_REGISTER_F(FullStore, TriggerLookupHit)->Unit(benchmark::kMicrosecond);

// What every key press asks while no trigger matches.
BENCHMARK_DEFINE_F(FullStore, TriggerLookupMiss)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(opened->store->pasteTriggerClip(QStringLiteral("zzq"), 3));
}
BENCHMARK_REGISTER_F(FullStore, TriggerLookupMiss)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(FullStore, TriggerAvailable)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(opened->store->isTriggerAvailable(QStringLiteral("t51")));
}
BENCHMARK_REGISTER_F(FullStore, TriggerAvailable)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(FullStore, FirstHundredClipsOfASet)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    std::mt19937 random(7);
    for (auto _ : state) {
        const ClipSet& clipSet = clipSets[random() % clipSets.size()];
        benchmark::DoNotOptimize(opened->store->fetchClips(clipSet, ClipOrder::newestFirst, 100));
    }
}
BENCHMARK_REGISTER_F(FullStore, FirstHundredClipsOfASet)->Unit(benchmark::kMillisecond);

// The same with the row titles a menu shows (texts decoded; images only
// have their header read).
BENCHMARK_DEFINE_F(FullStore, FirstHundredClipsWithTitles)(benchmark::State& state)
{
    if (!opened) {
        state.SkipWithError("no full store");
        return;
    }
    std::mt19937 random(9);
    for (auto _ : state) {
        const ClipSet& clipSet = clipSets[random() % clipSets.size()];
        for (const Clip& clip : opened->store->fetchClips(clipSet, ClipOrder::newestFirst, 100))
            benchmark::DoNotOptimize(clip.truncatedDisplayText());
    }
}
BENCHMARK_REGISTER_F(FullStore, FirstHundredClipsWithTitles)->Unit(benchmark::kMillisecond);

} // namespace
