#include <QString>

#include <benchmark/benchmark.h>

// Keeps the benchmark harness itself honest: a trivial, known-cheap body.
static void BM_QStringFromUtf8(benchmark::State& state)
{
    const QByteArray text(1024, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(text));
}
BENCHMARK(BM_QStringFromUtf8);
