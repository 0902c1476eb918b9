#include "foundation/utilities/LinkDetector.h"
#include "foundation/utilities/TextHelpers.h"

#include <QString>

#include <benchmark/benchmark.h>

// The clip menus shorten every row title and the previews up to 1500
// characters; clip views look for a link in the first 501 characters.

namespace {

QString mixedText(int characters)
{
    // Latin, accented letters with combining marks and emoji with joiners.
    const QString pieces[] = {QStringLiteral("word "), QString::fromUtf8("e\xCC\x81 "),
                              QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "),
                              QStringLiteral("text, ")};
    QString text;
    for (int i = 0; characterCount(text) < characters; ++i)
        text += pieces[i % 4];
    return text;
}

void BM_TruncatingMiddle(benchmark::State& state)
{
    const QString text = mixedText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(truncatingMiddle(text, 40));
}
BENCHMARK(BM_TruncatingMiddle)->Arg(50)->Arg(1500)->Arg(20000);

void BM_CharacterCount(benchmark::State& state)
{
    const QString text = mixedText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(characterCount(text));
}
BENCHMARK(BM_CharacterCount)->Arg(1500)->Arg(20000);

void BM_FirstDetectedURL(benchmark::State& state)
{
    const QString withLink = mixedText(480) + QStringLiteral(" https://example.org/path");
    const QString withoutLink = mixedText(501);
    const QString& text = state.range(0) ? withLink : withoutLink;
    for (auto _ : state)
        benchmark::DoNotOptimize(firstDetectedURL(text));
}
BENCHMARK(BM_FirstDetectedURL)->Arg(0)->Arg(1);

} // namespace
