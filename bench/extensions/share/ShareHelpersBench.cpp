// The share helpers against the real Tessarine under the benchmark's X
// server, on its private session bus: from the start of tessarine-share to
// the first notification on the bus, and a call with 100 files until the
// helper ends (every file confirmed by the application).
//
// Run with --x11 (scripts/run-benchmarks.sh does).

#include "ProgramFiles.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Notes when the first "com.corvalstone.fileShared" of a run passes on the bus.
class FirstSignal : public QObject {
    Q_OBJECT
public:
    FirstSignal()
    {
        QDBusConnection::sessionBus().connect(
            QString(), QStringLiteral("/com/corvalstone/Tessarine"),
            QStringLiteral("com.corvalstone"), QStringLiteral("fileShared"), this,
            SLOT(seen(QDBusMessage)));
    }
    void arm(QElapsedTimer* clock)
    {
        m_clock = clock;
        elapsedNs = -1;
    }
    qint64 elapsedNs = -1;

public Q_SLOTS:
    void seen(const QDBusMessage&)
    {
        if (m_clock && elapsedNs < 0)
            elapsedNs = m_clock->nsecsElapsed();
    }

private:
    QElapsedTimer* m_clock = nullptr;
};

struct Running {
    TessarineProcess app;
    QTemporaryDir files;
    QStringList paths;
    FirstSignal first;
    bool ok = false;

    Running()
    {
        writeSettings({{QString(MiscKey::IsDefaultKeysSet), true},
                       {QString(DefaultsKey::CopySound), false},
                       {QString(DefaultsKey::PasteSound), false}});
        for (int i = 0; i < 100; ++i) {
            QFile file(files.filePath(QStringLiteral("file %1.txt").arg(i)));
            file.open(QIODevice::WriteOnly);
            paths << file.fileName();
        }
        ok = app.start(true) &&
             waitFor(
                 [] {
                     return QDBusConnection::sessionBus()
                         .interface()
                         ->isServiceRegistered(QStringLiteral("com.corvalstone.Tessarine"))
                         .value();
                 },
                 20000);
        // Past its start-up, so that it answers at once.
        waitFor([] { return false; }, 2000);
    }
};

Running& running()
{
    static Running instance;
    return instance;
}

void runHelper(benchmark::State& state, const QStringList& arguments, bool toFirstSignal)
{
    Running& r = running();
    if (!r.ok) {
        state.SkipWithError("Tessarine did not start");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        r.first.arm(&clock);
        QProcess helper;
        clock.start();
        helper.start(builtProgram(QStringLiteral("tessarine-share")), arguments);
        if (toFirstSignal) {
            waitFor([&] { return r.first.elapsedNs >= 0; }, 10000);
            state.SetIterationTime(double(r.first.elapsedNs) / 1e9);
        }
        waitFor([&] { return helper.state() == QProcess::NotRunning; }, 20000);
        if (!toFirstSignal)
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (helper.exitCode() != 0) {
            state.SkipWithError(helper.readAllStandardError().constData());
            return;
        }
    }
}

void BM_StartToFirstSignal(benchmark::State& state)
{
    runHelper(state, {running().paths.first()}, true);
}
BENCHMARK(BM_StartToFirstSignal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HundredFilesConfirmed(benchmark::State& state)
{
    runHelper(state, running().paths, false);
}
BENCHMARK(BM_HundredFilesConfirmed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

#include "ShareHelpersBench.moc"
