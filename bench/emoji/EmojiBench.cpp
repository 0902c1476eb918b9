// The emoji picker on the real emoji table: building the database, one search
// keystroke with the grid repainted, the window's first and later openings
// painted, and the memory an open picker adds. Run with --x11 for the
// painting on a real X server (offscreen otherwise).

#include "bench/ProcessStatus.h"
#include "emoji/database/BuiltinEmojiDatabase.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/window/EmojiGridView.h"
#include "emoji/window/EmojiWindow.h"
#include "foundation/controls/SearchField.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kTable = QStringLiteral(":/emoji/emoji.csv");

// Settings with a full "FREQUENTLY USED" list, as after weeks of use.
struct PickerServices {
    QTemporaryDir folder;
    Settings settings{folder.filePath(QStringLiteral("s.plist"))};
    FakeAlertPresenter presenter;
    Alert alert{&presenter, &settings};
    FakeDesktopApplications desktopApps;
    FrequentEmojiDB frequent{settings};

    PickerServices()
    {
        BuiltinEmojiDatabase table(kTable, nullptr);
        for (const Emoji& emoji : table.emojisInCategory(QStringLiteral("Food & Drink")).mid(0, 35))
            frequent.add(emoji.string, emoji.metadata);
    }
    EmojiPickerServices services()
    {
        EmojiPickerServices made{settings, desktopApps, alert};
        made.pasteEmoji = [](const QString&) { return Clipboard::EmojiPaste::Pasted; };
        made.frequentEmoji = &frequent;
        return made;
    }
};

// Shows the window and paints it as the screen would get it.
void openAndPaint(EmojiWindow& picker)
{
    picker.showWindow();
    picker.resetSearchField();
    benchmark::DoNotOptimize(picker.grab());
}

void BM_DatabaseBuilt(benchmark::State& state)
{
    PickerServices services;
    for (auto _ : state) {
        BuiltinEmojiDatabase database(kTable, &services.frequent);
        benchmark::DoNotOptimize(database.categories());
    }
}
BENCHMARK(BM_DatabaseBuilt)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeWithTheGridRepainted(benchmark::State& state)
{
    PickerServices services;
    EmojiWindow picker(services.services());
    openAndPaint(picker);
    QWidget* grid = picker.collectionView->viewport();
    const QStringList terms{QStringLiteral("f"), QStringLiteral("fa"), QStringLiteral("fac"),
                            QStringLiteral("face")};
    qsizetype next = 0;
    for (auto _ : state) {
        picker.customSearchField->setText(terms.at(next++ % terms.size()));
        benchmark::DoNotOptimize(grid->grab());
    }
}
BENCHMARK(BM_SearchKeystrokeWithTheGridRepainted)->Unit(benchmark::kMillisecond);

// Each iteration is a new window with an empty glyph cache; the first
// iteration of the process also meets cold fonts.
void BM_FirstOpeningPainted(benchmark::State& state)
{
    PickerServices services;
    for (auto _ : state) {
        EmojiWindow picker(services.services());
        openAndPaint(picker);
        state.PauseTiming();
        picker.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpeningPainted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstOpeningPainted)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterOpeningPainted(benchmark::State& state)
{
    PickerServices services;
    EmojiWindow picker(services.services());
    openAndPaint(picker);
    for (auto _ : state) {
        state.PauseTiming();
        picker.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        openAndPaint(picker);
    }
}
BENCHMARK(BM_LaterOpeningPainted)->Unit(benchmark::kMillisecond);

// The resident memory the open picker adds: once its first screen is
// painted, and once every section has been painted (all glyphs drawn and
// cached). Run it alone for the figure of a process that has shown no emoji
// before.
void BM_MemoryOfTheOpenPicker(benchmark::State& state)
{
    PickerServices services;
    for (auto _ : state) {
        const qint64 before = processStatusKb("VmRSS:");
        auto picker = std::make_unique<EmojiWindow>(services.services());
        openAndPaint(*picker);
        const qint64 opened = processStatusKb("VmRSS:");
        QScrollBar* scroll = picker->collectionView->verticalScrollBar();
        for (int y = 0; y <= scroll->maximum(); y += picker->collectionView->viewport()->height()) {
            scroll->setValue(y);
            benchmark::DoNotOptimize(picker->collectionView->viewport()->grab());
        }
        const qint64 scrolled = processStatusKb("VmRSS:");
        state.counters["opened_MB"] = double(opened - before) / 1024.0;
        state.counters["all_painted_MB"] = double(scrolled - before) / 1024.0;
    }
}
BENCHMARK(BM_MemoryOfTheOpenPicker)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
