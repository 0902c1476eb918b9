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

// About a megabyte of formatted paragraphs with escapes of every kind.
QByteArray largeDocument()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 "
                     "Cyr;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
    while (rtf.size() < 1024 * 1024)
        rtf +=
            "\\pard\\ql{\\b bold} plain caf\\'e9 {\\cf1 red} \\u8364\\'80 {\\f1 \\'cf\\'f0\\'e8} "
            "{\\i italic\\i0} text that runs on for a while\\tab tab\\par\n";
    return rtf + '}';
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
    const QByteArray rtf = largeDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::plainText(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfPlainTextOfAMegabyte)->Unit(benchmark::kMillisecond);

void BM_RtfReadIntoDocument(benchmark::State& state)
{
    const QByteArray rtf = state.range(0) == 0 ? fixture("formatting.rtf") : largeDocument();
    for (auto _ : state) {
        QTextDocument document;
        Rtf::read(rtf, &document);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfReadIntoDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RtfWriteDocument(benchmark::State& state)
{
    QTextDocument document;
    Rtf::read(largeDocument(), &document);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += Rtf::write(document).size();
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RtfWriteDocument)->Unit(benchmark::kMillisecond);

} // namespace
