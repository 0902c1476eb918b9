#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store the size of the application's (about 130 keys of mixed types).
void fill(UserDefaults& defaults)
{
    for (int i = 0; i < 40; ++i)
        defaults.setBool(QStringLiteral("Show%1Clip").arg(i), i % 2 == 0);
    for (int i = 0; i < 40; ++i)
        defaults.setInteger(QStringLiteral("Limit%1").arg(i), i * 10);
    for (int i = 0; i < 30; ++i)
        defaults.setString(QStringLiteral("Name%1").arg(i), QStringLiteral("value %1").arg(i));
    for (int i = 0; i < 20; ++i)
        defaults.setData(QStringLiteral("Tessarine%1HotKey").arg(i), QByteArray(300, char(i)));
    defaults.setInteger(QStringLiteral("ClipsLimit"), 50);
    defaults.setBool(QStringLiteral("PastePlainText"), true);
}

// Settings in a file of their own, filled as a user's are.
struct FilledDefaults {
    FilledDefaults() { fill(defaults); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.plist"))};
};

// The pasteboard timer reads settings on every 0.1-second tick.
void BM_UserDefaultsReadOneKey(benchmark::State& state)
{
    FilledDefaults filled;
    UserDefaults& defaults = filled.defaults;
    const QString key = QStringLiteral("ClipsLimit");
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.integerForKey(key));
}
BENCHMARK(BM_UserDefaultsReadOneKey);

void BM_UserDefaultsReadOneBool(benchmark::State& state)
{
    FilledDefaults filled;
    UserDefaults& defaults = filled.defaults;
    const QString key = QStringLiteral("PastePlainText");
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.boolForKey(key));
}
BENCHMARK(BM_UserDefaultsReadOneBool);

void BM_UserDefaultsReadRegisteredFallback(benchmark::State& state)
{
    FilledDefaults filled;
    UserDefaults& defaults = filled.defaults;
    defaults.registerDefaults({{QStringLiteral("FrequentEmojiLimit"), 30}});
    const QString key = QStringLiteral("FrequentEmojiLimit");
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.integerForKey(key));
}
BENCHMARK(BM_UserDefaultsReadRegisteredFallback);

// A counter raised and written to disk at once (what every copy does).
void BM_UserDefaultsSetAndSynchronize(benchmark::State& state)
{
    FilledDefaults filled;
    UserDefaults& defaults = filled.defaults;
    qint64 counter = 0;
    for (auto _ : state) {
        defaults.setInteger(QStringLiteral("ClipCopiesCount"), ++counter);
        defaults.synchronize();
    }
}
BENCHMARK(BM_UserDefaultsSetAndSynchronize)->Unit(benchmark::kMicrosecond);

} // namespace
