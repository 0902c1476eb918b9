#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/clipboard/X11SelectionReader.h"
#include "tests/platform/clipboard/ClipboardTestSupport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Two pasteboards of this process have connections of their own, so one is a
// foreign owner to the other: the measurements leave out starting a program.

namespace {

bool spinUntil(const std::function<bool()>& predicate)
{
    for (int i = 0; i < 2000000; ++i) {
        if (predicate())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return false;
}

void readForeign(benchmark::State& state, const ClipboardContent& content)
{
    X11Clipboard owner;
    if (!owner.isValid()) {
        state.SkipWithError("no X11 display (run with --x11)");
        return;
    }
    owner.writeContent(content);
    X11SelectionReader reader;
    X11SelectionReader::Limits limits;
    spinUntil([&] { return !reader.read(limits).isEmpty(); });
    qint64 bytes = 0;
    for (auto _ : state) {
        const ClipboardSnapshot snapshot = reader.read(limits);
        if (snapshot.content != content) {
            state.SkipWithError("the content read differs");
            return;
        }
        bytes += snapshot.content.byteCount();
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

// The engine polls this ten times a second for the life of the program.
static void BM_ChangeCountPoll(benchmark::State& state)
{
    X11Clipboard x11;
    SystemClipboard* systemClipboard = &x11;
    for (auto _ : state) {
        // Through the interface, as the engine calls it.
        benchmark::DoNotOptimize(systemClipboard);
        benchmark::DoNotOptimize(systemClipboard->changeCount());
    }
}
BENCHMARK(BM_ChangeCountPoll);

static void BM_ReadForeignText1KB(benchmark::State& state)
{
    ClipboardContent content;
    content.setData(ClipboardTypeIds::String, QByteArray(1024, 'x'));
    readForeign(state, content);
}
BENCHMARK(BM_ReadForeignText1KB)->Unit(benchmark::kMicrosecond);

static void BM_ReadForeignPng5MB(benchmark::State& state)
{
    ClipboardContent content;
    content.setData(ClipboardTypeIds::Png, noisePng(1500, 1100));
    state.counters["png_bytes"] = double(content.byteCount());
    readForeign(state, content);
}
BENCHMARK(BM_ReadForeignPng5MB)->Unit(benchmark::kMillisecond);

// From another program's taking the clipboard to the content being ready
// on our GUI thread (the contentReady signal): ownership, the X server's
// notice, the list of formats and the data, and the hand-over.
static void BM_NotificationToDataReady(benchmark::State& state)
{
    X11Clipboard owner;
    X11Clipboard watcher;
    if (!owner.isValid() || !watcher.isValid()) {
        state.SkipWithError("no X11 display (run with --x11)");
        return;
    }
    qint64 readyCount = -1;
    QObject::connect(&watcher, &SystemClipboard::contentReady,
                     [&](qint64 count) { readyCount = count; });
    int serial = 0;
    for (auto _ : state) {
        ClipboardContent content;
        content.setData(ClipboardTypeIds::String,
                        QByteArray(1024, 'y') + QByteArray::number(++serial));
        const qint64 before = watcher.changeCount();
        owner.writeContent(content);
        if (!spinUntil([&] {
                return readyCount > before && watcher.currentSnapshot().content == content;
            })) {
            state.SkipWithError("the change never arrived");
            return;
        }
    }
}
BENCHMARK(BM_NotificationToDataReady)->Unit(benchmark::kMicrosecond);
