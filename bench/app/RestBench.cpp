// The program at rest, measured from the outside as a user's session meets
// it, beside CopyQ (a peer clipboard manager, run only for comparison) in the
// same session: start to tray icon, start after a kill -9, memory (resident
// and private), the libraries of the graphics stack and of the web engine
// mapped, wake-ups and CPU while idle, and how fast copies reach the store.
// Each on a fresh profile with an empty store and with 10,000 texts of about
// 100 bytes ("SaveClips" on).
//
// Run with --x11 (scripts/run-benchmarks.sh does), e.g.
//   scripts/run-benchmarks.sh Rest
// The figures are counters: medians of the rounds where there are several.
// TESSARINE_BENCH_PROGRAM=<another build's bin/Tessarine> measures that build
// instead, in the same session set-up.

#include "CopyingClient.h"
#include "ProcessMaps.h"
#include "ProgramSession.h"
#include "RunningProgram.h"
#include "StoreProbe.h"
#include "TestSession.h"
#include "Tools.h"
#include "XclipCopier.h"
#include "bench/ProcessStatus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRounds = 5;
constexpr int kIconTimeoutMs = 30000;
constexpr int kIdleSeconds = 60;

// --- What is measured ----------------------------------------------------

enum class Program { TrayController, CopyQ };
enum class Store { Empty, TenThousandTexts };

struct Subject {
    Program program;
    Store store;
};

QString textStore()
{
    return ensureTextStore(QStringLiteral(TESSARINE_BENCH_APP_DIR) +
                           QStringLiteral("/store-texts"));
}

// CopyQ's own folders in the session, emptied: a fresh profile.
void forgetCopyQ()
{
    const TestSession& session = TestSession::instance();
    QDir(session.configHome() + QStringLiteral("/copyq")).removeRecursively();
    QDir(session.dataHome() + QStringLiteral("/copyq")).removeRecursively();
}

// The texts of CopyQ's history, one an item (the benchmark's texts are one
// line each).
QList<QByteArray> copyQHistory()
{
    QProcess copyq;
    copyq.start(QStringLiteral("copyq"),
                {QStringLiteral("eval"), QStringLiteral("--"),
                 QStringLiteral("for (var i = 0; i < count(); ++i) print(str(read(i)) + '\\n')")});
    if (!copyq.waitForFinished(10000))
        return {};
    return copyq.readAllStandardOutput().split('\n');
}

bool copyQInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("copyq")).isEmpty();
}

// A fresh profile for the subject; false when it can't be made.
bool prepare(const Subject& subject)
{
    if (subject.program == Program::CopyQ) {
        forgetCopyQ();
        return true;
    }
    if (subject.store == Store::Empty)
        return prepareSession(QString(), {true, 20000});
    const QString built = textStore();
    return !built.isEmpty() && prepareSession(built, {true, 20000});
}

bool start(RunningProgram& running, const Subject& subject)
{
    return subject.program == Program::CopyQ ? running.start(QStringLiteral("copyq"))
                                             : running.start();
}

// The process and its descendants (CopyQ runs several).
QList<qint64> processTree(qint64 pid)
{
    QList<qint64> tree{pid};
    for (int i = 0; i < tree.size(); ++i)
        tree.append(ProcessMaps::childrenOf(tree.at(i)));
    return tree;
}

struct Rest {
    double rssMB = 0;
    double ussMB = 0;
    double dirtyMB = 0;
    int processes = 0;
    QStringList heavyLibraries;
};

Rest restOf(qint64 pid)
{
    Rest rest;
    for (const qint64 process : processTree(pid)) {
        const ProcessMemory memory = processMemory(process);
        if (memory.rssKb < 0)
            continue;
        ++rest.processes;
        rest.rssMB += double(memory.rssKb) / 1024.0;
        rest.ussMB += double(memory.ussKb) / 1024.0;
        rest.dirtyMB += double(memory.privateDirtyKb) / 1024.0;
        for (const QString& library : ProcessMaps::webAndGraphicsLibraries(process)) {
            if (!rest.heavyLibraries.contains(library))
                rest.heavyLibraries.append(library);
        }
    }
    return rest;
}

// Skips the benchmark unless its subject can run here.
bool ready(benchmark::State& state, const Subject& subject)
{
    if (!TestSession::instance().startTrayHost()) {
        state.SkipWithError("no tray host");
        return false;
    }
    if (subject.program == Program::CopyQ && !copyQInstalled()) {
        state.SkipWithError("CopyQ is not installed (apt-get install copyq)");
        return false;
    }
    return true;
}

// --- Start-up --------------------------------------------------------------

// Start to tray icon on a fresh profile, then the memory and the libraries
// mapped once the program has settled.
void BM_RestStart(benchmark::State& state, Subject subject)
{
    if (!ready(state, subject))
        return;
    std::vector<double> starts, rss, uss, dirty;
    Rest last;
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepare(subject)) {
            state.SkipWithError("no profile");
            return;
        }
        RunningProgram running;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!start(running, subject) || running.waitForIcon(kIconTimeoutMs).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        const double elapsed = msSince(timer);
        state.SetIterationTime(elapsed / 1000.0);
        state.PauseTiming();
        starts.push_back(elapsed);
        // Settled: what is done just after the icon shows is done.
        QThread::sleep(3);
        last = restOf(running.pid());
        rss.push_back(last.rssMB);
        uss.push_back(last.ussMB);
        dirty.push_back(last.dirtyMB);
        running.stop();
        state.ResumeTiming();
    }
    state.counters["start_ms"] = median(starts);
    state.counters["rss_MB"] = median(rss);
    state.counters["uss_MB"] = median(uss);
    state.counters["private_dirty_MB"] = median(dirty);
    state.counters["processes"] = last.processes;
    state.counters["web_gl_libs"] = last.heavyLibraries.size();
    if (!last.heavyLibraries.isEmpty())
        state.SetLabel(last.heavyLibraries.join(u' ').toStdString());
}

// Start to tray icon after the program was killed with SIGKILL, beside a
// start after a clean stop, on the same profile.
void BM_RestStartAfterKill(benchmark::State& state, Subject subject)
{
    if (!ready(state, subject) || !prepare(subject)) {
        state.SkipWithError("no profile");
        return;
    }
    std::vector<double> clean, killed;
    const auto timedStart = [&](RunningProgram& running) -> double {
        QElapsedTimer timer;
        timer.start();
        if (!start(running, subject) || running.waitForIcon(kIconTimeoutMs).isEmpty())
            return -1;
        return msSince(timer);
    };
    {
        // The profile's first start is not counted.
        RunningProgram first;
        if (timedStart(first) < 0) {
            state.SkipWithError("no tray icon");
            return;
        }
        QThread::sleep(2);
    }
    for (auto _ : state) {
        RunningProgram cleanly;
        const double cleanMs = timedStart(cleanly);
        QThread::sleep(2);
        cleanly.killHard();
        RunningProgram again;
        const double killedMs = timedStart(again);
        if (cleanMs < 0 || killedMs < 0) {
            state.SkipWithError("no tray icon");
            return;
        }
        state.SetIterationTime(killedMs / 1000.0);
        clean.push_back(cleanMs);
        killed.push_back(killedMs);
        QThread::sleep(2);
        again.stop();
    }
    state.counters["clean_start_ms"] = median(clean);
    state.counters["after_kill_ms"] = median(killed);
    state.counters["ratio"] = median(killed) / median(clean);
}

// --- At rest ---------------------------------------------------------------

// The wake-ups of some processes over a window, thread by thread: a thread
// alive at both ends adds what it gained, one that began within the window
// all it has, and one that ended what it had gained when last seen. The
// window is sampled every second, so at most a second of a thread that
// ends is missed. (Reading /proc wakes none of the threads.)
class WakeupCount {
public:
    explicit WakeupCount(QList<qint64> processes) : m_processes(std::move(processes))
    {
        m_first = read();
        m_last = m_first;
    }

    void sample()
    {
        m_now = read();
        for (auto it = m_now.constBegin(); it != m_now.constEnd(); ++it)
            m_last.insert(it.key(), it.value());
    }

    qint64 total() const
    {
        qint64 total = 0;
        for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
            total += it.value() - m_first.value(it.key(), 0);
        return total;
    }
    int threadsBegun() const
    {
        int begun = 0;
        for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
            begun += m_first.contains(it.key()) ? 0 : 1;
        return begun;
    }
    int threadsEnded() const
    {
        int ended = 0;
        for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
            ended += m_now.contains(it.key()) ? 0 : 1;
        return ended;
    }

private:
    // Keyed by process and thread.
    using Counts = QHash<std::pair<qint64, qint64>, qint64>;

    Counts read() const
    {
        Counts counts;
        for (const qint64 pid : m_processes) {
            const QHash<qint64, qint64> threads = threadTimeslices(pid);
            for (auto it = threads.constBegin(); it != threads.constEnd(); ++it)
                counts.insert({pid, it.key()}, it.value());
        }
        return counts;
    }

    QList<qint64> m_processes;
    Counts m_first;
    Counts m_last;
    Counts m_now;
};

// Wake-ups a second summed over all threads, and CPU, over a minute of
// nothing happening.
void BM_RestIdle(benchmark::State& state, Subject subject)
{
    if (!ready(state, subject) || !prepare(subject)) {
        state.SkipWithError("no profile");
        return;
    }
    for (auto _ : state) {
        RunningProgram running;
        if (!start(running, subject) || running.waitForIcon(kIconTimeoutMs).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        QThread::sleep(5);
        const QList<qint64> processes = processTree(running.pid());
        const auto cpu = [&] {
            double total = 0;
            for (qint64 pid : processes)
                total += std::max(0.0, processCpuSeconds(pid));
            return total;
        };
        int threads = 0;
        for (qint64 pid : processes)
            threads += std::max(0, processThreads(pid));
        WakeupCount wakeups(processes);
        const double cpuBefore = cpu();
        QElapsedTimer timer;
        timer.start();
        for (int second = 1; second <= kIdleSeconds; ++second) {
            while (timer.elapsed() < second * 1000)
                QThread::msleep(second * 1000 - timer.elapsed());
            wakeups.sample();
        }
        const double seconds = msSince(timer) / 1000.0;
        state.SetIterationTime(seconds);
        state.counters["wakeups_per_s"] = double(wakeups.total()) / seconds;
        state.counters["threads_begun"] = wakeups.threadsBegun();
        state.counters["threads_ended"] = wakeups.threadsEnded();
        state.counters["cpu_percent"] = (cpu() - cpuBefore) / seconds * 100.0;
        state.counters["threads"] = threads;
        const Rest rest = restOf(running.pid());
        state.counters["uss_MB"] = rest.ussMB;
        state.counters["private_dirty_MB"] = rest.dirtyMB;
        running.stop();
    }
}

// --- Copies ----------------------------------------------------------------

QByteArray uniqueText(const char* what, int number)
{
    return QStringLiteral("%1 %2 %3: a line of about one hundred bytes, as people copy them "
                          "all day long.")
        .arg(QString::fromLatin1(what))
        .arg(QRandomGenerator::global()->generate())
        .arg(number)
        .toUtf8();
}

// From the copy (xclip started) to its row in the store.
void BM_RestCopyToStore(benchmark::State& state, Subject subject)
{
    if (!ready(state, subject) || !prepare(subject)) {
        state.SkipWithError("no profile");
        return;
    }
    RunningProgram running;
    if (!start(running, subject) || running.waitForIcon(kIconTimeoutMs).isEmpty()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::sleep(3);
    StoreProbe store;
    if (!store.isValid()) {
        state.SkipWithError("no store");
        return;
    }
    XclipCopier copier;
    std::vector<double> latencies;
    int number = 0;
    int missed = 0;
    for (auto _ : state) {
        const QByteArray text = uniqueText("copy", number++);
        state.PauseTiming();
        const bool copied = copier.copyText(text);
        state.ResumeTiming();
        if (!copied) {
            state.SkipWithError("xclip did not copy");
            return;
        }
        // From the moment the clipboard is xclip's.
        QElapsedTimer timer;
        timer.start();
        while (store.clipsWithText(text) == 0 && timer.elapsed() < 3000)
            QThread::usleep(200);
        const double elapsed = msSince(timer);
        if (elapsed >= 3000)
            ++missed;
        state.SetIterationTime(elapsed / 1000.0);
        latencies.push_back(elapsed);
        state.PauseTiming();
        QThread::msleep(150);
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(latencies);
    state.counters["missed"] = missed;
    running.stop();
}

// 50 copies 10 ms apart: how many are kept. The copies are one program's
// (CopyingClient), which takes the clipboard anew with each text, as a
// program whose user copies that fast does; starting a process per copy
// could not keep the pace on a loaded machine.
void BM_RestCopyBurst(benchmark::State& state, Subject subject)
{
    constexpr int kCopies = 50;
    if (!ready(state, subject) || !prepare(subject)) {
        state.SkipWithError("no profile");
        return;
    }
    RunningProgram running;
    if (!start(running, subject) || running.waitForIcon(kIconTimeoutMs).isEmpty()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::sleep(3);
    // CopyQ's history is read through its own command line.
    std::unique_ptr<StoreProbe> store;
    if (subject.program == Program::TrayController) {
        store = std::make_unique<StoreProbe>();
        if (!store->isValid()) {
            state.SkipWithError("no store");
            return;
        }
    }
    CopyingClient copier;
    if (!copier.isValid()) {
        state.SkipWithError("no X connection for the copies");
        return;
    }
    int round = 0;
    std::vector<double> kept, late, served;
    for (auto _ : state) {
        const int servedBefore = copier.textsServed();
        std::vector<QByteArray> texts;
        QElapsedTimer timer;
        timer.start();
        int behind = 0;
        for (int i = 0; i < kCopies; ++i) {
            // On time, or counted as late (the machine held this process up).
            if (timer.elapsed() > i * 10 + 5)
                ++behind;
            while (timer.elapsed() < i * 10)
                QThread::usleep(100);
            texts.push_back(uniqueText(round ? "burst" : "burst-first", i));
            if (!copier.copy(texts.back())) {
                state.SkipWithError("the copying client could not take the clipboard");
                return;
            }
        }
        state.SetIterationTime(msSince(timer) / 1000.0);
        state.PauseTiming();
        QThread::sleep(3);
        int found = 0;
        const QList<QByteArray> copyQItems = store ? QList<QByteArray>() : copyQHistory();
        for (const QByteArray& text : texts)
            found += (store ? store->clipsWithText(text) > 0 : copyQItems.contains(text)) ? 1 : 0;
        kept.push_back(found);
        late.push_back(behind);
        served.push_back(copier.textsServed() - servedBefore);
        ++round;
        state.ResumeTiming();
    }
    state.counters["kept_of_50"] = median(kept);
    state.counters["copies_late"] = median(late);
    // Reads of the text the program made, of 50.
    state.counters["texts_served"] = median(served);
    running.stop();
}

const Subject kTessarineEmpty{Program::TrayController, Store::Empty};
const Subject kTessarineTexts{Program::TrayController, Store::TenThousandTexts};
const Subject kCopyQEmpty{Program::CopyQ, Store::Empty};

BENCHMARK_CAPTURE(BM_RestStart, tessarine_empty, kTessarineEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestStart, copyq_empty, kCopyQEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestStart, tessarine_10k_texts, kTessarineTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestStartAfterKill, tessarine_empty, kTessarineEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestStartAfterKill, copyq_empty, kCopyQEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestStartAfterKill, tessarine_10k_texts, kTessarineTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_RestIdle, tessarine_empty, kTessarineEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RestIdle, tessarine_10k_texts, kTessarineTexts)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RestIdle, copyq_empty, kCopyQEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RestCopyToStore, tessarine_empty, kTessarineEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_RestCopyToStore, tessarine_10k_texts, kTessarineTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_RestCopyBurst, tessarine_empty, kTessarineEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RestCopyBurst, copyq_empty, kCopyQEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RestCopyBurst, tessarine_10k_texts, kTessarineTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
