// The running program, measured from the outside as a user meets it: the
// real Tessarine binary under the benchmark's X server with a window manager
// and a tray host, over the largest store (250 clip sets of 500 clips, one in
// ten a ~500 KB image) and over 10,000 short texts.
//
// Run with --x11 (scripts/run-benchmarks.sh does).

#include "FullStoreBuilder.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "bench/ProcessStatus.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/CoreDataStack.h"
#include "store/persistence/StoreConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kTexts = 10000;

// 10,000 texts of about 100 bytes in History, built once.
QString ensureTextStore(const QString& folder)
{
    const QString storeFolder = folder + QStringLiteral("/Store");
    const QString marker = folder + QStringLiteral("/complete");
    if (QFile::exists(marker))
        return storeFolder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        CoreDataStack stack(storeFolder, QStringLiteral("bench"), [] {});
        StoreConnection* connection = stack.persistentContainer();
        QString error;
        if (!connection || !connection->execute("BEGIN", &error))
            return {};
        const qint64 start = 1577836800000;
        qint64 historyId = 0;
        for (const char* name : {"History", "Favorites"}) {
            Clipsets set;
            set.name = QString::fromLatin1(name);
            set.createdDate = QDateTime::fromMSecsSinceEpoch(start, Qt::UTC);
            set.updatedDate = set.createdDate;
            const qint64 id = ClipRows::insertClipset(*connection, set, &error);
            if (!historyId)
                historyId = id;
        }
        for (int i = 0; i < kTexts; ++i) {
            const QString text = QStringLiteral("Text clip %1: ").arg(i, 5, 10, QLatin1Char('0')) +
                                 QStringLiteral("a short line of about one hundred bytes, as "
                                                "people copy them all day long.");
            ClipDictionary dictionary{{QString(PasteboardType::String), text.toUtf8()}};
            ClipsDB clip;
            clip.category = QString(ClipKind::Text);
            clip.clipText = text;
            clip.createdDate = QDateTime::fromMSecsSinceEpoch(start + 1000 + i * 1000LL, Qt::UTC);
            clip.updatedDate = clip.createdDate;
            clip.dragSortOrder = clip.createdDate;
            clip.type = QString(ClipSetName::History);
            clip.hashKey = ClipHash::clipboardHash(dictionary);
            clip.isSystemClip = i == kTexts - 1;
            if (ClipRows::insertClip(*connection, clip, historyId, ClipArchive::archive(dictionary),
                                     &error) == 0)
                return {};
        }
        if (!connection->execute("COMMIT", &error))
            return {};
    }
    QFile complete(marker);
    complete.open(QIODevice::WriteOnly);
    return storeFolder;
}

// The program's store and settings for the session: the built store in place
// (linked, not copied) and the settings of a user who keeps clips.
bool prepareSession(const QString& builtStore)
{
    const TestSession& session = TestSession::instance();
    QDir(session.configHome() + QStringLiteral("/Tessarine")).removeRecursively();
    const QString dataFolder = session.dataHome() + QStringLiteral("/Tessarine");
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    if (!QFile::link(builtStore, dataFolder + QStringLiteral("/Store")))
        return false;
    UserDefaults defaults(UserDefaults::standardFilePath());
    defaults.setBool(MiscKey::IsDefaultKeysSet, true);
    defaults.setBool(DefaultsKey::SaveClips, true);
    defaults.setBool(DefaultsKey::ShowTextClip, true);
    defaults.setBool(DefaultsKey::ShowImageClip, true);
    defaults.setInteger(DefaultsKey::ClipsLimit, 500);
    defaults.setBool(DefaultsKey::CopySound, false);
    return defaults.synchronize();
}

QString storeFor(const std::string& which)
{
    const QString root = QStringLiteral(TESSARINE_BENCH_APP_DIR);
    if (which == "full")
        return FullStoreBuilder::ensureBuilt(root + QStringLiteral("/store-full"));
    return ensureTextStore(root + QStringLiteral("/store-texts"));
}

class Program {
public:
    bool start()
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(builtProgram(QStringLiteral("Tessarine")), {});
        return m_process->waitForStarted(10000);
    }
    // Milliseconds from now until the tray icon is there; -1 when it isn't.
    QVector<X11Probe::Window> waitForIcon(int timeoutMs)
    {
        QVector<X11Probe::Window> icons;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && m_process->state() == QProcess::Running) {
            icons = X11Probe::trayIconsOf(m_process->processId());
            if (!icons.isEmpty())
                break;
            QThread::usleep(500);
        }
        return icons;
    }
    void stop()
    {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    ~Program() { stop(); }
    qint64 pid() const { return m_process->processId(); }

    // Resident memory in MB.
    double residentMB() const
    {
        const qint64 kb = processStatusKb("VmRSS:", pid());
        return kb < 0 ? -1 : double(kb) / 1024.0;
    }
    // Seconds of CPU used so far (user and system).
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = double(sysconf(_SC_CLK_TCK));
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
    }

private:
    std::unique_ptr<QProcess> m_process;
};

// Launch to tray icon, with the memory and idle CPU of the running program.
void BM_StartUpToTrayIcon(benchmark::State& state, const std::string& which)
{
    const QString built = storeFor(which);
    if (built.isEmpty() || !TestSession::instance().startTrayHost() || !prepareSession(built)) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    double rss = 0;
    double idle = 0;
    for (auto _ : state) {
        Program program;
        QElapsedTimer timer;
        timer.start();
        if (!program.start() || program.waitForIcon(20000).isEmpty()) {
            state.SkipWithError("no tray icon");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        // Settled: the first menus are built a moment after the icon shows.
        QThread::msleep(1500);
        rss = std::max(rss, program.residentMB());
        const double before = program.cpuSeconds();
        QThread::sleep(10);
        idle = std::max(idle, (program.cpuSeconds() - before) / 10.0 * 100.0);
        program.stop();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["idle_cpu_percent"] = idle;
}

// A click on the tray icon until the menu is on the screen.
void BM_StatusMenuShown(benchmark::State& state, const std::string& which)
{
    const QString built = storeFor(which);
    if (built.isEmpty() || !TestSession::instance().startTrayHost() || !prepareSession(built)) {
        state.SkipWithError("no store or no tray host");
        return;
    }
    Program program;
    QVector<X11Probe::Window> icons;
    if (!program.start() || (icons = program.waitForIcon(20000)).isEmpty()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(1500);
    const QPoint centre = icons.first().geometry.center();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                        QString::number(centre.y())});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The press opens the menu (xdotool's click waits ~100 ms before its
        // release, which the user's click doesn't).
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        bool shown = false;
        while (timer.elapsed() < 5000) {
            if (!X11Probe::visibleWindowsOf(program.pid()).isEmpty()) {
                shown = true;
                break;
            }
            QThread::usleep(500);
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!shown) {
            state.SkipWithError("the menu did not show");
            return;
        }
        state.PauseTiming();
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        waitFor([&] { return X11Probe::visibleWindowsOf(program.pid()).isEmpty(); }, 5000);
        QThread::msleep(200);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_StartUpToTrayIcon, full_store, std::string("full"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_StartUpToTrayIcon, ten_thousand_texts, std::string("texts"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_StatusMenuShown, full_store, std::string("full"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StatusMenuShown, ten_thousand_texts, std::string("texts"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
