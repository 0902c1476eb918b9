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
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Tells when a "com.corvalstone.fileShared" passes on the bus.
class SignalWatch : public QObject {
    Q_OBJECT
public:
    SignalWatch()
    {
        QDBusConnection::sessionBus().connect(
            QString(), QStringLiteral("/com/corvalstone/Tessarine"),
            QStringLiteral("com.corvalstone"), QStringLiteral("fileShared"), this,
            SLOT(seen(QDBusMessage)));
    }

Q_SIGNALS:
    void arrived();

public Q_SLOTS:
    void seen(const QDBusMessage&) { Q_EMIT arrived(); }
};

struct Running {
    TessarineProcess app;
    QTemporaryDir files;
    QStringList paths;
    SignalWatch posts;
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

// Runs the helper once per iteration: the time to its first notification,
// or to its end.
void runHelper(benchmark::State& state, const QStringList& arguments, bool toFirstSignal)
{
    Running& r = running();
    if (!r.ok) {
        state.SkipWithError("Tessarine did not start");
        return;
    }
    for (auto _ : state) {
        QEventLoop loop;
        QProcess helper;
        QElapsedTimer clock;
        qint64 measuredNs = -1;
        QObject::connect(&r.posts, &SignalWatch::arrived, &loop, [&] {
            if (toFirstSignal && measuredNs < 0) {
                measuredNs = clock.nsecsElapsed();
                loop.quit();
            }
        });
        QObject::connect(&helper, &QProcess::finished, &loop, [&] {
            if (!toFirstSignal)
                measuredNs = clock.nsecsElapsed();
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        clock.start();
        helper.start(builtProgram(QStringLiteral("tessarine-share")), arguments);
        loop.exec();
        helper.waitForFinished(20000);
        if (measuredNs < 0 || helper.exitCode() != 0) {
            state.SkipWithError(helper.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(double(measuredNs) / 1e9);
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
