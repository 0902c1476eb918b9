/*
 * Times how long clip content and windows take to appear: a noisy PNG loaded into a clip view, a
 * large RTF clip opened in an editor, a token inserted into a long text, and a note window
 * painted. The inputs are generated before the loops, so the timed part is the loading, inserting
 * and showing. Where painting belongs to the figure, the loop runs the event queue itself, and
 * closing or deleting a window is paused out of the timing.
 */
#include "clipmanager/editor/ClipTextEditor.h"
#include "editors/clipeditor/ClipEditor.h"
#include "editors/clipview/ClipView.h"
#include "editors/note/NoteWindow.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/core/Alert.h"

#include "StoreServices.h"
#include "bench/BenchTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

void BM_PngDecodedWithThumbnail(benchmark::State& state)
{
    // The constant seed repeats the same random sequence on every run, which keeps results
    // comparable.
    std::mt19937_64 random(7);
    ClipDictionary dictionary;
    dictionary.insert(QString(ClipboardType::PNG), noisePng(random, 1150));
    state.counters["png_bytes"] = double(dictionary.first().size());
    for (auto _ : state) {
        ClipView view([] { return false; });
        view.loadClip(dictionary);
        benchmark::DoNotOptimize(view.thumbImage.constBits());
    }
}
BENCHMARK(BM_PngDecodedWithThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RtfClipIntoEditor(benchmark::State& state)
{
    // Declared before the services, so the folder is removed only after they have been destroyed.
    QTemporaryDir folder;
    StoreServices services;
    services.storeFolder = folder.filePath(QStringLiteral("store"));
    services.openSettings(folder.filePath(QStringLiteral("settings.plist")));
    services.openStore();
    ClipDictionary dictionary;
    dictionary.insert(QString(ClipboardType::RTF), largeRtf(1024 * 1024));
    state.counters["rtf_bytes"] = double(dictionary.first().size());
    for (auto _ : state) {
        ClipEditor editor(*services.store);
        editor.clip = std::make_unique<ClipView>();
        editor.clip->clipDict = dictionary;
        editor.showWindow();
        benchmark::DoNotOptimize(editor.textView());
        state.PauseTiming();
        editor.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RtfClipIntoEditor)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TokenIntoEditor(benchmark::State& state)
{
    ClipTextEditor editor;
    editor.resize(600, 400);
    editor.show();
    editor.setText(*AttributedText::fromRtf(largeRtf(1024 * 1024)));
    QTextCursor cursor = editor.textView()->textCursor();
    // The middle of the document, so that each insertion has a long text both before and after it.
    cursor.setPosition(editor.textView()->document()->characterCount() / 2);
    editor.textView()->setTextCursor(cursor);
    for (auto _ : state) {
        editor.insertToken(QStringLiteral("{{date}}"));
        // Handles the layout and paint events the insertion posted, so they count in this
        // iteration and not in a later one.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TokenIntoEditor)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoteShown(benchmark::State& state)
{
    Alert alert(nullptr, nullptr);
    for (auto _ : state) {
        NoteWindow* note = NoteWindow::open(NoteWindowServices{alert});
        // Shown: the window has been painted once.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(note->isVisible());
        state.PauseTiming();
        // open() hands back a plain pointer, and the loop deletes it so that windows do not pile
        // up between iterations.
        delete note;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NoteShown)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
