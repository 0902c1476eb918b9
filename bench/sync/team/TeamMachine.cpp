// One machine of the team benchmark (bench_sync_team), as a process of its
// own: the real store and sync code with its own home (settings and store
// file), on the benchmark's PostgreSQL server, offscreen.
//
//   bench_sync_team_machine NAME URI ROLE      the role's password on stdin
//
// It says "ready" once sync runs and its first fetch is done, "count N MS"
// whenever the number of its clips changes (MS: milliseconds since 1970),
// and answers the commands on stdin:
//   copy K PREFIX   K copies at once (as the clipboard engine makes them),
//                   PREFIX0 … PREFIX(K-1); then "copied MS", and "sent MS"
//                   once the server took them (nothing of this machine's
//                   waits to go up)
//   texts           "texts T1|T2|…" (every clip's text, sorted)
//   stats           "stats refused=R conflicts=C pending=P fetches=F fetched=G
//                   pushes=H" (fetches made, records they brought, pushes
//                   heard)
//   quit

#include "CloudTestWorld.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "tests/fakes/FakeSecretStore.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::atomic<int> refusedConnections{0};
std::atomic<int> conflicts{0};
std::atomic<int> fetches{0};
std::atomic<int> fetchedRecords{0};

// Console lines are counted, not shown: a hundred machines would drown the
// benchmark's own output.
void countLine(QtMsgType, const QMessageLogContext&, const QString& line)
{
    if (line.contains(QLatin1String("no free connection")) ||
        line.contains(QLatin1String("too many clients")) ||
        line.contains(QLatin1String("remaining connection slots")))
        ++refusedConnections;
    if (line.contains(QLatin1String("Server record changed")) ||
        line.contains(QLatin1String("keeps changing on the server")))
        ++conflicts;
    // "fetchChanges():Deleted D; Changed C", once per fetch applied.
    static const QLatin1String fetched("fetchChanges():Deleted ");
    if (line.startsWith(fetched)) {
        ++fetches;
        const QStringList words = line.mid(fetched.size()).split(QLatin1Char(' '));
        fetchedRecords += words.value(0).chopped(1).toInt() + words.value(2).toInt();
    }
    if (qEnvironmentVariableIsSet("TESSARINE_TEAM_MACHINE_LOG"))
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qInstallMessageHandler(countLine);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: bench_sync_team_machine NAME URI ROLE < password\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    CloudTestWorld::Account account;
    account.kind = CloudBackendKind::Postgres;
    account.role = arguments.at(3);
    account.configuration.serverAddress = arguments.at(2);
    const QUrl uri(account.configuration.serverAddress);
    CloudTestWorld::instance().secrets().store(
        {QStringLiteral("sync"), QStringLiteral("%1:%2").arg(uri.host()).arg(uri.port()),
         account.role},
        QStringLiteral("test"), QString::fromStdString(password));

    SyncMachine machine(arguments.at(1), account);
    // Every copy of the team stays: no limit cuts History down.
    Settings& settings = *machine.services.settings;
    settings.setBool(DefaultsKey::ShowTextClip, true);
    settings.setBool(DefaultsKey::DeleteDuplicateClips, false);
    settings.setInteger(DefaultsKey::ClipsLimit, 100000);
    machine.startSync();

    bool ready = false;
    int lastCount = -1;
    bool sending = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ready && machine.sync &&
            machine.sync->state() == CloudSyncCoordinator::State::Running && machine.settled()) {
            ready = true;
            say(QStringLiteral("ready"));
        }
        const int count = machine.store().clipsCount();
        const auto cache = machine.sync ? machine.sync->clipSetCacheOrNil() : nullptr;
        if (sending && cache && cache->pendingOperations() == 0) {
            sending = false;
            say(QStringLiteral("sent %1").arg(now()));
        }
        if (count != lastCount) {
            lastCount = count;
            say(QStringLiteral("count %1 %2").arg(count).arg(now()));
        }
    });
    watch.start(20);

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string text;
        if (!std::getline(std::cin, text)) {
            application.quit();
            return;
        }
        const QStringList words = QString::fromStdString(text).split(QLatin1Char(' '));
        const QString command = words.value(0);
        if (command == QLatin1String("copy")) {
            const int copies = words.value(1).toInt();
            // As the clipboard engine hands copies over: each becomes the
            // newest clip of History, the one before losing that mark.
            for (int i = 0; i < copies; ++i)
                machine.store().addClip(
                    StoreTestFixture::textCopy(words.value(2) + QString::number(i)));
            say(QStringLiteral("copied %1").arg(now()));
            sending = true;
        } else if (command == QLatin1String("texts")) {
            QStringList texts;
            for (const Clip& clip : machine.store().fetchAllClips())
                texts << clip.clipText;
            texts.sort();
            say(QStringLiteral("texts ") + texts.join(QLatin1Char('|')));
        } else if (command == QLatin1String("stats")) {
            const auto cache = machine.sync ? machine.sync->clipSetCacheOrNil() : nullptr;
            say(QStringLiteral("stats refused=%1 conflicts=%2 pending=%3 fetches=%4 fetched=%5 "
                               "pushes=%6")
                    .arg(refusedConnections.load())
                    .arg(conflicts.load())
                    .arg(cache ? cache->pendingOperations() : -1)
                    .arg(fetches.load())
                    .arg(fetchedRecords.load())
                    .arg(machine.pushes));
        } else if (command == QLatin1String("quit")) {
            application.quit();
        }
    });
    return application.exec();
}
