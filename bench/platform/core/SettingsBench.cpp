#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store the size of the application's (about 130 keys of mixed types).
void fill(Settings& settings)
{
    for (int i = 0; i < 40; ++i)
        settings.setBool(QStringLiteral("Show%1Clip").arg(i), i % 2 == 0);
    for (int i = 0; i < 40; ++i)
        settings.setInteger(QStringLiteral("Limit%1").arg(i), i * 10);
    for (int i = 0; i < 30; ++i)
        settings.setString(QStringLiteral("Name%1").arg(i), QStringLiteral("value %1").arg(i));
    for (int i = 0; i < 20; ++i)
        settings.setData(QStringLiteral("Tessarine%1HotKey").arg(i), QByteArray(300, char(i)));
    settings.setInteger(QStringLiteral("ClipsLimit"), 50);
    settings.setBool(QStringLiteral("PastePlainText"), true);
}

// Settings in a file of their own, filled as a user's are.
struct FilledDefaults {
    FilledDefaults() { fill(settings); }

    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.plist"))};
};

// The pasteboard timer reads settings on every 0.1-second tick.
void BM_SettingsReadOneKey(benchmark::State& state)
{
    FilledDefaults filled;
    Settings& settings = filled.settings;
    const QString key = QStringLiteral("ClipsLimit");
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.integerForKey(key));
}
BENCHMARK(BM_SettingsReadOneKey);

void BM_SettingsReadOneBool(benchmark::State& state)
{
    FilledDefaults filled;
    Settings& settings = filled.settings;
    const QString key = QStringLiteral("PastePlainText");
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.boolForKey(key));
}
BENCHMARK(BM_SettingsReadOneBool);

void BM_SettingsReadRegisteredFallback(benchmark::State& state)
{
    FilledDefaults filled;
    Settings& settings = filled.settings;
    settings.registerDefaults({{QStringLiteral("FrequentEmojiLimit"), 30}});
    const QString key = QStringLiteral("FrequentEmojiLimit");
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.integerForKey(key));
}
BENCHMARK(BM_SettingsReadRegisteredFallback);

// A counter raised and written to disk at once (what every copy does).
void BM_SettingsSetAndSynchronize(benchmark::State& state)
{
    FilledDefaults filled;
    Settings& settings = filled.settings;
    qint64 counter = 0;
    for (auto _ : state) {
        settings.setInteger(QStringLiteral("ClipCopiesCount"), ++counter);
        settings.synchronize();
    }
}
BENCHMARK(BM_SettingsSetAndSynchronize)->Unit(benchmark::kMicrosecond);

} // namespace
