#include "editors/ocr/ScreenTextCapture.h"

#include "platform/capture/RegionCapture.h"
#include "platform/recognition/TesseractTextRecognizer.h"

#include "StoreServices.h"
#include "Tools.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The region the user "selects" at once.
class FixedRegion : public RegionCapture {
public:
    explicit FixedRegion(QImage image) : m_image(std::move(image)) {}
    // Calls done before it returns, so the caller must be ready for the result while still inside
    // this call.
    bool captureRegion(Done done) override
    {
        done(m_image);
        return true;
    }

private:
    QImage m_image;
};

// A screen's worth of text: lines of a 13-pixel font, like a text editor.
QImage screenOfText(const QSize& size, int pixelSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QString line = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the clipboard keeps every copy safe.");
    // Baselines lie two font sizes apart and stay one font size above the bottom. For 800x200 at
    // 16 pixels they are 32, 64, 96, 128 and 160, so five lines; 1600x1000 at 13 pixels gives 37.
    for (int y = pixelSize * 2; y < size.height() - pixelSize; y += pixelSize * 2)
        painter.drawText(16, y, line);
    return image;
}

// One capture through the whole flow (worker recognition, store, clipboard
// hook), timing it and the longest time the GUI thread went unserved.
void runCapture(benchmark::State& state, const QSize& size, int pixelSize)
{
    QTemporaryDir folder;
    StoreServices services;
    services.storeFolder = folder.filePath(QStringLiteral("store"));
    services.openSettings(folder.filePath(QStringLiteral("settings.plist")));
    services.openStore();
    // The region and the services are declared before the capture that uses them, so they are
    // destroyed after it.
    FixedRegion region(screenOfText(size, pixelSize));
    ScreenTextCapture capture(
        {region, std::make_shared<TesseractTextRecognizer>(), *services.store});

    // The maximum over all iterations; it is not reset between them.
    qint64 longestGapMs = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        bool ended = false;
        QObject::connect(&capture, &ScreenTextCapture::captureEnded, &capture,
                         [&] { ended = true; });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        // A tick can only arrive when the event loop is free. Undisturbed, the gaps stay near 5
        // ms; if the GUI thread is busy for 80 ms, the next tick records about 80.
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, &ticks,
                         [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
        ticks.start();
        capture.captureScreenText();
        waitFor([&] { return ended; }, 120000);
        ticks.stop();
        // The connected lambda refers to this iteration's "ended", so it must be gone before that
        // variable is.
        QObject::disconnect(&capture, &ScreenTextCapture::captureEnded, nullptr, nullptr);
        // value(0) falls back to an empty text when History has no entry, and the counter then
        // shows 0. The last iteration's count is the one reported.
        characters = services.textsOf(QStringLiteral("History")).value(0).size();
    }
    state.counters["characters"] = double(characters);
    state.counters["gui_longest_gap_ms"] = double(longestGapMs);
}

void BM_RecognizeRegion800x200(benchmark::State& state)
{
    runCapture(state, {800, 200}, 16);
}
BENCHMARK(BM_RecognizeRegion800x200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecognizeScreen1600x1000(benchmark::State& state)
{
    runCapture(state, {1600, 1000}, 13);
}
BENCHMARK(BM_RecognizeScreen1600x1000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
