#include "platform/dates/CalendarDays.h"
#include "platform/dates/DateFormatter.h"
#include "platform/media/PulseSound.h"

#include "TestSession.h"
#include "Tools.h"

#include <benchmark/benchmark.h>

namespace {

const QDateTime instant = QDateTime::fromSecsSinceEpoch(1709647629);

// A backup folder name, with the formatter made once.
void BM_DateFormatPattern(benchmark::State& state)
{
    DateFormatter formatter(QStringLiteral("yyyy-MM-dd_HH.mm.ss"));
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.format(instant));
}
BENCHMARK(BM_DateFormatPattern);

// As the date-stamp transform does it: a new formatter for every use.
void BM_DateFormatterMadeAndUsed(benchmark::State& state)
{
    for (auto _ : state) {
        DateFormatter formatter(DateFormatter::Style::Medium, DateFormatter::Style::Medium);
        benchmark::DoNotOptimize(formatter.format(instant));
    }
}
BENCHMARK(BM_DateFormatterMadeAndUsed);

void BM_WholeCalendarDays(benchmark::State& state)
{
    const QDateTime later = instant.addDays(40).addSecs(-3600);
    const QTimeZone zone("Europe/Berlin");
    for (auto _ : state)
        benchmark::DoNotOptimize(wholeCalendarDaysBetween(instant, later, zone));
}
BENCHMARK(BM_WholeCalendarDays);

// What the caller of a paste sound waits for: the request, not the sound.
void BM_SoundPlayCall(benchmark::State& state)
{
    if (!TestSession::instance().ensurePulseAudio()) {
        state.SkipWithError("no sound server");
        return;
    }
    PulseSound sound;
    sound.play(QStringLiteral("Tink"), 0.0f); // uploads the sample
    waitFor([] { return false; }, 500);
    for (auto _ : state)
        sound.play(QStringLiteral("Tink"), 0.0f);
}
BENCHMARK(BM_SoundPlayCall);

} // namespace
