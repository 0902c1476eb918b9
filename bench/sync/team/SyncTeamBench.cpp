// Sync for a whole team on one PostgreSQL server (a throw-away cluster on
// loopback, default settings, fsync on): N machines, each a process of its
// own (bench_sync_team_machine: the real store and sync code, its own store
// file and settings, offscreen), make 10 copies each at the same moment.
//
// Reported for N = 10, 50, 90: the connections the machines hold at rest and
// at the peak (pg_stat_activity), the server's CPU per copy and per machine
// that receives it (the postgres processes' CPU from /proc), how long after
// the last copy every machine holds every clip, clips lost or doubled (in
// a store, or on the server: one copy sent under two record names),
// conflicts, and connections the server refused. And the outage: the server
// stopped for 20 s while 5 machines copy; the time from its restart until
// every machine holds everything.
//
// Targets: 90 machines fit a default server with no refused connection; 50
// converge within 5 s of the last copy; server CPU per copy per receiving
// machine at most 1 ms; the outage over in 3 s; nothing lost, doubled or in
// conflict.

#include "CloudTestWorld.h"
#include "PostgresCluster.h"
#include "Tools.h"
#include "bench/BenchTools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QProcess>
#include <QSet>

#include <libpq-fe.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kCopies = 10;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The fields of /proc/PID/stat after the command's closing parenthesis,
// from the state on.
QStringList statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return QString::fromLatin1(line.mid(close + 2)).split(QLatin1Char(' '));
}

// One machine's process and what it said.
class Machine {
public:
    Machine(const QString& name, const CloudTestWorld::Account& account) : m_name(name)
    {
        // The machines' console lines reach the benchmark's console when
        // they are asked for (TESSARINE_TEAM_MACHINE_LOG).
        m_process.setProcessChannelMode(qEnvironmentVariableIsSet("TESSARINE_TEAM_MACHINE_LOG")
                                            ? QProcess::ForwardedErrorChannel
                                            : QProcess::SeparateChannels);
        m_process.setProgram(QCoreApplication::applicationDirPath() +
                             QStringLiteral("/bench_sync_team_machine"));
        m_process.setArguments({name, account.configuration.serverAddress, account.role});
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.start();
        m_process.write(account.password.toUtf8() + "\n");
    }
    ~Machine()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void send(const QByteArray& line) { m_process.write(line + "\n"); }

    // CPU seconds the process used so far.
    double cpuSeconds() const
    {
        const QStringList fields = statFields(m_process.processId());
        if (fields.size() < 13)
            return 0;
        return (fields.at(11).toDouble() + fields.at(12).toDouble()) /
               double(::sysconf(_SC_CLK_TCK));
    }

    bool ready = false;
    int count = 0;
    // When the count last changed, and when the copies were made.
    qint64 countChangedMs = 0;
    qint64 copiedMs = 0;
    // When the server had taken them.
    qint64 sentMs = 0;
    QString texts;
    QString stats;

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QStringList words = line.split(QLatin1Char(' '));
            if (line == QLatin1String("ready")) {
                ready = true;
            } else if (words.value(0) == QLatin1String("count")) {
                count = words.value(1).toInt();
                countChangedMs = words.value(2).toLongLong();
            } else if (words.value(0) == QLatin1String("sent")) {
                sentMs = words.value(1).toLongLong();
            } else if (words.value(0) == QLatin1String("copied")) {
                copiedMs = words.value(1).toLongLong();
            } else if (words.value(0) == QLatin1String("texts")) {
                texts = line.mid(6);
            } else if (words.value(0) == QLatin1String("stats")) {
                stats = line.mid(6);
            }
        }
    }

    QString m_name;
    QProcess m_process;
};

// A superuser connection of the benchmark's own, for the server's figures.
class ServerWatch {
public:
    ServerWatch(const PostgresCluster& cluster, const QString& role) : m_role(role)
    {
        m_connection = PQconnectdb(QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2")
                                       .arg(cluster.port())
                                       .arg(cluster.database())
                                       .toUtf8()
                                       .constData());
        PGresult* result = PQexec(m_connection, "SELECT pg_backend_pid()");
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            m_postmaster = parentOf(QString::fromLatin1(PQgetvalue(result, 0, 0)).toLongLong());
        PQclear(result);
    }
    ~ServerWatch()
    {
        stopSampling();
        PQfinish(m_connection);
    }

    // The machines' connections now.
    int connections()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QByteArray role = m_role.toUtf8();
        const char* values[] = {role.constData()};
        ++m_statements;
        PGresult* result =
            PQexecParams(m_connection, "SELECT count(*) FROM pg_stat_activity WHERE usename = $1",
                         1, nullptr, values, nullptr, nullptr, 0);
        int count = -1;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            count = QString::fromLatin1(PQgetvalue(result, 0, 0)).toInt();
        PQclear(result);
        return count;
    }

    // The server's counters of the database and of the role's tables:
    // "commits", "sessions" (connections made), "records_saved_again", and
    // per table "<table>.seq_scan", ".idx_scan", ".inserted", ".updated".
    QHash<QString, double> statistics()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QHash<QString, double> figures;
        // The commits counted include this watch's own statements so far.
        figures.insert(QStringLiteral("watch"), double(m_statements));
        m_statements += 2;
        PGresult* result = PQexec(m_connection, "SELECT xact_commit, sessions FROM "
                                                "pg_stat_database WHERE datname = "
                                                "current_database()");
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
            figures.insert(QStringLiteral("commits"),
                           QByteArray(PQgetvalue(result, 0, 0)).toDouble());
            figures.insert(QStringLiteral("sessions"),
                           QByteArray(PQgetvalue(result, 0, 1)).toDouble());
        }
        PQclear(result);
        const QByteArray role = m_role.toUtf8();
        const char* values[] = {role.constData()};
        result = PQexecParams(m_connection,
                              "SELECT relname, seq_scan, coalesce(idx_scan, 0), n_tup_ins, "
                              "n_tup_upd FROM pg_stat_user_tables WHERE schemaname = $1",
                              1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(result); ++row) {
                const QString table = QString::fromUtf8(PQgetvalue(result, row, 0));
                const char* names[] = {"seq_scan", "idx_scan", "inserted", "updated"};
                for (int c = 0; c < 4; ++c)
                    figures.insert(table + QLatin1Char('.') + QLatin1String(names[c]),
                                   QByteArray(PQgetvalue(result, row, c + 1)).toDouble());
            }
        }
        PQclear(result);
        // Saves of records that were on the server already: each raised its
        // record's version by one.
        char* schema = PQescapeIdentifier(m_connection, role.constData(), size_t(role.size()));
        if (schema) {
            const QByteArray sql = "SELECT coalesce(sum(version - 1), 0) FROM " +
                                   QByteArray(schema) + ".cloud_records";
            PQfreemem(schema);
            result = PQexec(m_connection, sql.constData());
            if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
                figures.insert(QStringLiteral("records_saved_again"),
                               QByteArray(PQgetvalue(result, 0, 0)).toDouble());
            PQclear(result);
            ++m_statements;
        }
        return figures;
    }

    // Samples the connections every 20 ms until stopSampling(); the most.
    void startSampling()
    {
        m_peak = 0;
        m_sampling = true;
        m_sampler = std::thread([this] {
            while (m_sampling) {
                m_peak = qMax(m_peak.load(), connections());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    int stopSampling()
    {
        if (m_sampler.joinable()) {
            m_sampling = false;
            m_sampler.join();
        }
        return m_peak;
    }

    // CPU seconds the server's processes used so far (those gone included,
    // once the postmaster collected them).
    double cpuSeconds() const
    {
        const double tick = double(::sysconf(_SC_CLK_TCK));
        double total = 0;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            const QStringList fields = statFields(pid);
            if (fields.size() < 17)
                continue;
            // Fields after the command: 4 ppid, 14 utime, 15 stime, 16
            // cutime, 17 cstime (numbered as in proc(5)).
            const qint64 parent = fields.at(1).toLongLong();
            if (pid == m_postmaster)
                total += fields.at(11).toDouble() + fields.at(12).toDouble() +
                         fields.at(13).toDouble() + fields.at(14).toDouble();
            else if (parent == m_postmaster)
                total += fields.at(11).toDouble() + fields.at(12).toDouble();
        }
        return total / tick;
    }

private:
    static qint64 parentOf(qint64 pid)
    {
        const QStringList fields = statFields(pid);
        return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
    }

    QString m_role;
    PGconn* m_connection = nullptr;
    qint64 m_postmaster = -1;
    std::mutex m_mutex;
    std::thread m_sampler;
    std::atomic<bool> m_sampling{false};
    std::atomic<int> m_peak{0};
    qint64 m_statements = 0;
};

bool newAccount(CloudTestWorld::Account* account, PostgresCluster** cluster,
                benchmark::State& state)
{
    CloudTestWorld::instance().setDurableCluster(true);
    CloudTestWorld::instance().setClusterMaxConnections(100);
    QString error;
    *account = CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
    *cluster = CloudTestWorld::instance().cluster(&error);
    if (!error.isEmpty() || !*cluster) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

// Starts the machines (a few at a time, as a team's machines do not all
// start in one instant) and waits until every one runs sync.
bool startTeam(int machines, const CloudTestWorld::Account& account,
               std::vector<std::unique_ptr<Machine>>* team)
{
    for (int i = 0; i < machines; ++i) {
        team->push_back(std::make_unique<Machine>(QStringLiteral("m%1").arg(i), account));
        spinEvents(20);
    }
    return waitFor(
        [&] {
            for (const auto& machine : *team)
                if (!machine->ready)
                    return false;
            return true;
        },
        300000);
}

double teamCpuSeconds(const std::vector<std::unique_ptr<Machine>>& team)
{
    double total = 0;
    for (const auto& machine : team)
        total += machine->cpuSeconds();
    return total;
}

// Waits until every machine holds `clips` clips; the moment the last one
// got there, or 0 when they did not in time.
qint64 waitForEverything(const std::vector<std::unique_ptr<Machine>>& team, int clips,
                         int timeoutMs)
{
    const bool done = waitFor(
        [&] {
            for (const auto& machine : team)
                if (machine->count != clips)
                    return false;
            return true;
        },
        timeoutMs);
    if (!done)
        return 0;
    qint64 last = 0;
    for (const auto& machine : team)
        last = qMax(last, machine->countChangedMs);
    return last;
}

// Every machine's "stats" line, its figures summed over the team.
QHash<QString, double> teamStats(const std::vector<std::unique_ptr<Machine>>& team)
{
    for (const auto& machine : team) {
        machine->stats.clear();
        machine->send("stats");
    }
    waitFor(
        [&] {
            for (const auto& machine : team)
                if (machine->stats.isEmpty())
                    return false;
            return true;
        },
        60000);
    QHash<QString, double> sums;
    for (const auto& machine : team)
        for (const QString& stat : machine->stats.split(QLatin1Char(' '))) {
            const qsizetype equals = stat.indexOf(QLatin1Char('='));
            if (equals > 0)
                sums[stat.left(equals)] += stat.mid(equals + 1).toDouble();
        }
    return sums;
}

// Clip records on the server that share their creation date and hash with
// another one: a copy that went up twice, under two record names (-1 when
// the server could not be read).
int doubledOnServer(const CloudTestWorld::Account& account)
{
    const std::unique_ptr<CloudService> service = CloudTestWorld::instance().service(account);
    const CloudTestOps::Changes records = CloudTestOps::fetchChanges(
        service->defaultContainer()->privateCloudDatabase(),
        CloudRecordZoneID(QStringLiteral("com.corvalstone.coredata.cloudkit")));
    if (!records.finished || records.error)
        return -1;
    QSet<QPair<qint64, qint64>> seen;
    int doubled = 0;
    for (const CloudRecord& record : records.changed) {
        if (record.recordType() != QLatin1String("Clip"))
            continue;
        const QPair<qint64, qint64> key{
            record.value(QStringLiteral("createdDate"))
                .date()
                .value_or(QDateTime())
                .toMSecsSinceEpoch(),
            record.value(QStringLiteral("hashKey")).int64().value_or(0)};
        if (seen.contains(key))
            ++doubled;
        seen.insert(key);
    }
    return doubled;
}

// Lost and doubled clips over all machines (a text a store holds twice) and
// on the server, and the machines' counts of refused connections and
// conflicts; with the figures from before the copies (`before`), what the
// machines fetched meanwhile.
void checkTeam(benchmark::State& state, const std::vector<std::unique_ptr<Machine>>& team,
               const CloudTestWorld::Account& account, const QSet<QString>& expected,
               const QHash<QString, double>& before = {})
{
    for (const auto& machine : team) {
        machine->texts.clear();
        machine->send("texts");
    }
    waitFor(
        [&] {
            for (const auto& machine : team)
                if (machine->texts.isNull())
                    return false;
            return true;
        },
        60000);
    int lost = 0;
    int doubled = 0;
    for (const auto& machine : team) {
        const QStringList texts = machine->texts.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        const QSet<QString> held(texts.cbegin(), texts.cend());
        doubled += int(texts.size() - held.size());
        lost += int((expected - held).size());
    }
    const QHash<QString, double> stats = teamStats(team);
    state.counters["lost"] = lost;
    state.counters["doubled"] = doubled;
    state.counters["doubled_on_server"] = doubledOnServer(account);
    state.counters["refused_connections"] = stats.value(QStringLiteral("refused"));
    state.counters["conflicts"] = stats.value(QStringLiteral("conflicts"));
    const double machines = double(qMax<size_t>(1, team.size()));
    state.counters["fetches_per_machine"] =
        (stats.value(QStringLiteral("fetches")) - before.value(QStringLiteral("fetches"))) /
        machines;
    state.counters["records_fetched_per_machine"] =
        (stats.value(QStringLiteral("fetched")) - before.value(QStringLiteral("fetched"))) /
        machines;
}

// The server's counters over the copies: connections made, records written
// anew and saved again, and how the record and asset tables were read (scans
// of the whole table or through an index).
void reportServerWork(benchmark::State& state, const QHash<QString, double>& before,
                      const QHash<QString, double>& after)
{
    const auto delta = [&](const char* key) {
        return after.value(QLatin1String(key)) - before.value(QLatin1String(key));
    };
    state.counters["server_sessions_made"] = delta("sessions");
    state.counters["records_inserted"] = delta("cloud_records.inserted");
    state.counters["records_saved_again"] = delta("records_saved_again");
    // One of them is this benchmark's own (it reads every version).
    state.counters["records_seq_scans"] = qMax(0.0, delta("cloud_records.seq_scan") - 1);
    state.counters["records_idx_scans"] = delta("cloud_records.idx_scan");
    state.counters["assets_seq_scans"] = delta("cloud_assets.seq_scan");
    state.counters["assets_idx_scans"] = delta("cloud_assets.idx_scan");
    // Every counter, for a closer look.
    if (qEnvironmentVariableIsSet("TESSARINE_TEAM_BENCH_SERVER")) {
        QStringList keys = after.keys();
        keys.sort();
        for (const QString& key : std::as_const(keys))
            std::fprintf(stderr, "%s %g\n", qPrintable(key), after.value(key) - before.value(key));
    }
}

void teamCopies(benchmark::State& state)
{
    const int machines = int(state.range(0));
    CloudTestWorld::Account account;
    PostgresCluster* cluster = nullptr;
    if (!newAccount(&account, &cluster, state))
        return;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Machine>> team;
        if (!startTeam(machines, account, &team)) {
            state.SkipWithError("the machines did not all start syncing");
            return;
        }
        ServerWatch server(*cluster, account.role);
        // At rest: extra connections close after a few seconds idle.
        spinEvents(8000);
        state.counters["connections_at_rest"] = server.connections();

        const QHash<QString, double> machinesBefore = teamStats(team);
        const QHash<QString, double> serverBefore = server.statistics();
        server.startSampling();
        const double cpuBefore = server.cpuSeconds();
        const double machinesCpuBefore = teamCpuSeconds(team);
        QSet<QString> expected;
        for (int i = 0; i < machines; ++i) {
            const QString prefix = QStringLiteral("m%1-copy").arg(i);
            for (int c = 0; c < kCopies; ++c)
                expected.insert(prefix + QString::number(c));
            team[size_t(i)]->send("copy " + QByteArray::number(kCopies) + " " + prefix.toUtf8());
        }
        const qint64 converged = waitForEverything(team, machines * kCopies, 300000);
        qint64 lastCopy = 0;
        qint64 firstCopy = std::numeric_limits<qint64>::max();
        qint64 lastSent = 0;
        for (const auto& machine : team) {
            lastSent = qMax(lastSent, machine->sentMs);
            lastCopy = qMax(lastCopy, machine->copiedMs);
            firstCopy = qMin(firstCopy, machine->copiedMs);
        }
        // What follows a convergence (the last pushes' answers) is counted
        // too.
        spinEvents(2000);
        const double cpu = server.cpuSeconds() - cpuBefore;
        const double machinesCpu = teamCpuSeconds(team) - machinesCpuBefore;
        state.counters["connections_at_peak"] = server.stopSampling();
        if (!converged) {
            state.SkipWithError("the machines did not all get every clip");
            return;
        }
        state.SetIterationTime(double(converged - lastCopy) / 1000.0);
        state.counters["converged_after_last_copy_ms"] = double(converged - lastCopy);
        if (qEnvironmentVariableIsSet("TESSARINE_TEAM_BENCH_SERVER"))
            for (size_t i = 0; i < team.size(); ++i)
                std::fprintf(stderr, "m%zu copied %lld sent %lld complete %lld\n", i,
                             static_cast<long long>(team[i]->copiedMs - firstCopy),
                             static_cast<long long>(team[i]->sentMs - firstCopy),
                             static_cast<long long>(team[i]->countChangedMs - firstCopy));
        state.counters["copies_spread_ms"] = double(lastCopy - firstCopy);
        state.counters["sent_after_last_copy_ms"] = double(lastSent - lastCopy);
        state.counters["server_cpu_s"] = cpu;
        state.counters["machines_cpu_s"] = machinesCpu;
        state.counters["server_cpu_ms_per_copy_per_receiver"] =
            cpu * 1000.0 / (double(machines) * kCopies * qMax(1, machines - 1));
        checkTeam(state, team, account, expected, machinesBefore);
        // The server's counters once the machines are gone (a connection
        // tells its counts at the latest when it closes).
        team.clear();
        spinEvents(1000);
        reportServerWork(state, serverBefore, server.statistics());
    }
}

void outage(benchmark::State& state)
{
    constexpr int machines = 5;
    CloudTestWorld::Account account;
    PostgresCluster* cluster = nullptr;
    if (!newAccount(&account, &cluster, state))
        return;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Machine>> team;
        if (!startTeam(machines, account, &team)) {
            state.SkipWithError("the machines did not all start syncing");
            return;
        }
        spinEvents(3000);
        const QHash<QString, double> machinesBefore = teamStats(team);
        QSet<QString> expected;
        QString error;
        const bool restarted = cluster->restart(&error, [&] {
            for (int i = 0; i < machines; ++i) {
                const QString prefix = QStringLiteral("m%1-offline").arg(i);
                for (int c = 0; c < kCopies; ++c)
                    expected.insert(prefix + QString::number(c));
                team[size_t(i)]->send("copy " + QByteArray::number(kCopies) + " " +
                                      prefix.toUtf8());
            }
            spinEvents(20000);
        });
        const qint64 back = now();
        if (!restarted) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const qint64 converged = waitForEverything(team, machines * kCopies, 120000);
        if (!converged) {
            state.SkipWithError("the machines did not all get every clip");
            return;
        }
        state.SetIterationTime(double(converged - back) / 1000.0);
        state.counters["recovered_after_restart_ms"] = double(converged - back);
        checkTeam(state, team, account, expected, machinesBefore);
    }
}

} // namespace

BENCHMARK(teamCopies)
    ->Arg(10)
    ->Arg(50)
    ->Arg(90)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(outage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
