/*
 * Feeds a recorded utterance to the PocketSphinx decoder and compares the time spent with the
 * length of the audio. The run is skipped with an error when the recording or the decoder is not
 * available.
 */
#include "platform/speech/PocketSphinxDecoder.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Decoding a spoken recording in tenth-of-a-second pieces, as dictation
// does; "realtime_factor" below 1 is faster than the speaker.
void BM_DecodeSpeech(benchmark::State& state)
{
    QFile file(QStringLiteral("/usr/share/pocketsphinx/test/data/numbers.raw"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("pocketsphinx-testdata is not installed");
        return;
    }
    const QByteArray audio = file.readAll();
    PocketSphinxDecoder decoder;
    if (!decoder.isReady()) {
        state.SkipWithError(qPrintable(decoder.error()));
        return;
    }
    // Points into the audio buffer without copying, so that buffer must outlive the loop.
    const auto* samples = reinterpret_cast<const qint16*>(audio.constData());
    // Two bytes make one 16-bit sample; from here on lengths are in samples, not bytes.
    const qsizetype count = audio.size() / 2;
    constexpr qsizetype piece = PocketSphinxDecoder::kSampleRate / 10;
    qint64 decodingMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Order matters in each pass: reset, then the pieces in sequence with the last one cut to
        // what is left, then the end of the utterance, and only then the text.
        decoder.reset();
        for (qsizetype at = 0; at < count; at += piece)
            decoder.process(samples + at, qMin(piece, count - at));
        decoder.finishUtterance();
        benchmark::DoNotOptimize(decoder.text());
        decodingMs += timer.elapsed();
    }
    const double audioSeconds = double(count) / PocketSphinxDecoder::kSampleRate;
    state.counters["audio_s"] = audioSeconds;
    // Decoding time in seconds per pass, divided by the audio length. Three passes taking 6000 ms
    // in total over 4 s of audio give 6 / 3 / 4 = 0.5.
    state.counters["realtime_factor"] =
        double(decodingMs) / 1000.0 / double(state.iterations()) / audioSeconds;
}
BENCHMARK(BM_DecodeSpeech)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
