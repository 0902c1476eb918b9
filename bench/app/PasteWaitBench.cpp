// How long the keyboard is held after a typed trigger, as a user meets it on
// a busy machine: the real program with one clip, "Kind regards", whose
// trigger "kr" ends with Space, and a window that has the keyboard; the
// session runs on one processor beside spinning processes. Each round types
// "a kr" and the Space, then "bc" at once (on the keyboard device, as a hand
// types), and waits until the window holds what it should. Per window:
//   held_max_ms     the longest from the Space to the last key typed after
//                   it reaching the window (the keys the program held back)
//   held_median_ms  the same, the median
//   wrong           rounds whose window did not end as it should
// The windows: one that pastes and is busy (it takes everything but its
// keyboard 300 ms late, as an office program on a busy machine); one whose
// paste key pastes nothing and that answers pings (Ctrl+V scrolls in
// Emacs); one that pastes nothing and answers no ping (xev).
//
// Run with --x11, e.g. scripts/run-benchmarks.sh PasteWait; 100 rounds a
// window unless $TESSARINE_BENCH_ROUNDS says otherwise, beside 12 spinners
// unless $TESSARINE_BENCH_SPINNERS does.

#include "BusyMachine.h"
#include "ClipboardTestSupport.h"
#include "KeyboardDevice.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

constexpr int kIconTimeoutMs = 60000;
// Key codes of the test server's US keyboard.
constexpr unsigned kA = 38, kB = 56, kC = 54, kK = 45, kR = 27, kSpace = 65, kBackSpace = 22;
// The longest a round may take (a window that is behind is waited for up to
// half a minute).
constexpr int kRoundTimeoutMs = 60000;

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A store with the trigger clip alone, made with the store's own code.
bool makeTriggerStore(const QString& folder)
{
    QDir(folder).removeRecursively();
    StoreDatabase stack(folder, QStringLiteral("bench"), [] {});
    StoreConnection* connection = stack.persistentContainer();
    QString error;
    if (!connection)
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 historyId = 0;
    for (const char* name : {"History", "Favorites"}) {
        ClipSet set;
        set.name = QString::fromLatin1(name);
        set.createdDate = now;
        set.updatedDate = now;
        const qint64 id = ClipRows::insertClipSet(*connection, set, &error);
        if (!historyId)
            historyId = id;
    }
    const QString text = QStringLiteral("Kind regards");
    const ClipDictionary dictionary{{QString(ClipboardType::String), text.toUtf8()}};
    Clip clip;
    clip.category = QString(ClipKind::Text);
    clip.clipText = text;
    clip.createdDate = now;
    clip.updatedDate = now;
    clip.dragSortOrder = now;
    clip.type = QString(ClipSetName::History);
    clip.hashKey = ClipHash::clipboardHash(dictionary);
    clip.isSystemClip = true;
    clip.triggerTitle = QStringLiteral("Greeting");
    clip.trigger = QStringLiteral("kr");
    clip.triggerStatus = true;
    return ClipRows::insertClip(*connection, clip, historyId, ClipArchive::archive(dictionary),
                                &error) != 0;
}

bool tap(KeyboardDevice& keyboard, unsigned key, int gapMs)
{
    if (!keyboard.press(key, true))
        return false;
    QThread::msleep(gapMs / 2);
    const bool released = keyboard.press(key, false);
    QThread::msleep(gapMs - gapMs / 2);
    return released;
}

struct Round {
    bool right = false;
    double heldMs = 0;
};

// One trigger typed into the window, which starts empty: what it holds in
// the end, and how long the keys after the Space were held.
Round typeTrigger(KeyboardDevice& keyboard, BusyPasteTarget& window, const QString& expected)
{
    Round round;
    for (unsigned key : {kA, kSpace, kK, kR})
        if (!tap(keyboard, key, 120))
            return round;
    QThread::msleep(300);
    const qint64 spaceAt = monotonicMilliseconds();
    for (unsigned key : {kSpace, kB, kC})
        if (!tap(keyboard, key, 60))
            return round;
    waitFor([&] { return window.text().size() >= expected.size(); }, kRoundTimeoutMs);
    waitFor([] { return false; }, 300);
    round.right = window.text() == expected;
    // When the last key, C, reached it.
    std::optional<qint64> lastKey;
    for (const BusyPasteTarget::KeyEvent& key : window.keyEvents())
        if (key.press && key.keycode == kC && key.at >= spaceAt)
            lastKey = key.at;
    round.heldMs = lastKey ? double(*lastKey - spaceAt) : double(kRoundTimeoutMs);
    return round;
}

void BM_TriggerHold(benchmark::State& state, QStringList options, QString expected)
{
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return;
    }
    const QString builtStore =
        QStringLiteral(TESSARINE_BENCH_APP_DIR) + QStringLiteral("/trigger-store");
    if (!makeTriggerStore(builtStore) || !prepareSession(builtStore, {true, 500})) {
        state.SkipWithError("no session");
        return;
    }
    {
        Settings settings(Settings::standardFilePath());
        settings.setBool(DefaultsKey::TriggerClip, true);
        settings.setBool(DefaultsKey::TrigrSpaceKey, true);
        settings.setBool(DefaultsKey::PasteSound, false);
        settings.synchronize();
    }
    const int rounds = setting("TESSARINE_BENCH_ROUNDS", 100);
    const int spinners = setting("TESSARINE_BENCH_SPINNERS", 12);
    for (auto _ : state) {
        RunningProgram program;
        if (!program.start() || program.waitForIcon(kIconTimeoutMs).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        program.waitUntilQuiet();
        BusyPasteTarget window(QString(), options);
        KeyboardDevice keyboard;
        if (!window.waitUntilReady() || !keyboard.isValid()) {
            state.SkipWithError("no window");
            return;
        }
        BusyMachine busy(spinners);
        std::vector<double> held;
        int wrong = 0;
        for (int i = 0; i < rounds; ++i) {
            // The window is emptied between rounds.
            while (!window.text().isEmpty()) {
                const qsizetype before = window.text().size();
                tap(keyboard, kBackSpace, 20);
                waitFor([&] { return window.text().size() < before; }, 5000);
            }
            const Round round = typeTrigger(keyboard, window, expected);
            held.push_back(round.heldMs);
            wrong += round.right ? 0 : 1;
        }
        state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
        state.counters["held_median_ms"] = median(held);
        state.counters["wrong"] = wrong;
        state.SetIterationTime(median(held) / 1000.0);
        program.stop();
    }
}

BENCHMARK_CAPTURE(BM_TriggerHold, busy_pasting_window, QStringList{},
                  QStringLiteral("a Kind regards bc"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TriggerHold, pinged_window_pasting_nothing,
                  QStringList{"--no-paste", "--lag-ms", "20"}, QStringLiteral("a  bc"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TriggerHold, unpingable_window_pasting_nothing,
                  QStringList{"--no-paste", "--no-ping"}, QStringLiteral("a  bc"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
