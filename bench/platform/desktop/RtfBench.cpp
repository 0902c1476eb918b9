/*
 * Times reading and writing RTF: plain text pulled out of it, a QTextDocument filled from it, and
 * a document written back. Input is prepared before each timed loop, so the loops hold only the
 * conversion. Each benchmark reports bytes handled, which lets the small fixture and the megabyte
 * input be compared as throughput.
 */
#include "bench/BenchTools.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TESSARINE_RTF_TEST_DATA "/libreoffice/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_RtfPlainTextOfAClip(benchmark::State& state)
{
    const QByteArray rtf = fixture("formatting.rtf");
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::plainText(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfPlainTextOfAClip);

void BM_RtfPlainTextOfAMegabyte(benchmark::State& state)
{
    const QByteArray rtf = largeRtf(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::plainText(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfPlainTextOfAMegabyte)->Unit(benchmark::kMillisecond);

void BM_RtfReadIntoDocument(benchmark::State& state)
{
    // Argument 0 reads the small fixture, argument 1 the generated megabyte.
    const QByteArray rtf = state.range(0) == 0 ? fixture("formatting.rtf") : largeRtf(1024 * 1024);
    for (auto _ : state) {
        // A new document for every pass, so no read starts on top of earlier content; making and
        // destroying it is part of the time.
        QTextDocument document;
        Rtf::read(rtf, &document);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfReadIntoDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RtfWriteDocument(benchmark::State& state)
{
    QTextDocument document;
    Rtf::read(largeRtf(1024 * 1024), &document);
    // Summed from what write() returns, because the output need not be as long as the RTF that was
    // read.
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += Rtf::write(document).size();
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RtfWriteDocument)->Unit(benchmark::kMillisecond);

} // namespace
