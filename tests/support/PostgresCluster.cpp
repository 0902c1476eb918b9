/*
 * Gives a test a PostgreSQL database, either on a server announced by the parent process or on a
 * cluster made for it with initdb. start() tries the shared server first unless the options rule
 * it out, and falls back to its own. m_shared records which way was taken and decides how roles
 * are named, whether restart() is allowed and what stop() removes. SQL goes through execIn(),
 * which opens a superuser connection for each call, so the server must already answer.
 */
#include "PostgresCluster.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <libpq-fe.h>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The newest server of the installed PostgreSQL versions.
QString serverBinDir()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 17 comes before 9, which a text sort would turn round. Names that
    // are not numbers count as 0 and go last.
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // A version's folder can exist without the server programs, so the first one that has
        // initdb wins.
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return QString();
}

// Port 0 lets the system choose a free port, which is let go again on return so that the server
// can bind it. 0 means failure.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool chownToPostgres(const QString& path)
{
    const passwd* user = ::getpwnam("postgres");
    if (!user)
        return false;
    return ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

QString adminConninfo(int port, const QString& database)
{
    return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2 connect_timeout=5")
        .arg(port)
        .arg(database);
}

} // namespace

PostgresCluster::PostgresCluster() = default;

PostgresCluster::~PostgresCluster()
{
    stop();
}

// The process number in the name keeps runs apart that share the folder: for 4242 the file is
// "postgres-4242".
QString PostgresCluster::sharedServerFile(qint64 ctestPid)
{
    const QString folder = qEnvironmentVariable("TESSARINE_TEST_SERVERS");
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/postgres-%1").arg(ctestPid);
}

bool PostgresCluster::start(QString* error, Options options)
{
    m_options = options;
    if (!options.durable && !options.ownServer) {
        QString why;
        if (attachToShared(&why))
            return true;
        // An empty reason means that no server was announced, which is normal outside the fixture
        // and stays silent. Only an announced server that can't be used is reported.
        if (!why.isEmpty())
            std::fprintf(stderr,
                         "The run's PostgreSQL server is not used (%s): a cluster of its own "
                         "is made.\n",
                         qPrintable(why));
    }
    return startOwn(error);
}

// Reads the port from the announced file, checks that the server answers and makes a new database
// there. m_shared is set only at the end, so after a failure the object still counts as unshared
// and start() can go on to startOwn().
bool PostgresCluster::attachToShared(QString* why)
{
    // The test program's parent is the CTest run whose fixture started it.
    QFile announced(sharedServerFile(::getppid()));
    if (announced.fileName().isEmpty() || !announced.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const int port = announced.readLine().trimmed().toInt(&ok);
    if (!ok || port <= 0) {
        *why = QStringLiteral("%1 names no port").arg(announced.fileName());
        return false;
    }
    if (PQping(adminConninfo(port, QStringLiteral("postgres")).toUtf8().constData()) != PQPING_OK) {
        *why = QStringLiteral("no answer on port %1").arg(port);
        return false;
    }
    // Counts across all objects of the process, so two clusters in process 4242 get
    // tessarine_4242_1 and tessarine_4242_2.
    static int made = 0;
    m_port = port;
    m_database = QStringLiteral("tessarine_%1_%2").arg(::getpid()).arg(++made);
    // A database of an earlier process that had the same number goes first.
    if (!execIn(QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database), why) ||
        !execIn(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(m_database),
                why)) {
        // Back to the default, because startOwn() creates its database under whatever name
        // m_database holds.
        m_database = QStringLiteral("tessarine");
        m_port = 0;
        return false;
    }
    m_shared = true;
    return true;
}

// Builds the cluster in order: folder, initdb, access rules, server, database. It may return at
// any step without tidying up; stop() later removes whatever m_root names.
bool PostgresCluster::startOwn(QString* error)
{
    m_bin = serverBinDir();
    if (m_bin.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server is installed (package postgresql)");
        return false;
    }
    m_asPostgres = ::geteuid() == 0;
    // The server's user must reach the folder: as root, a folder of /tmp
    // (the test's own temporary folder is private to root).
    const QString parent = m_asPostgres ? QStringLiteral("/tmp") : QDir::tempPath();
    // mkdtemp() replaces the X's in this buffer, so afterwards it holds the real path. The folder
    // is open to its owner only.
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/tessarine-pg-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *error = QStringLiteral("no temporary folder for the cluster");
        return false;
    }
    m_root = QFile::decodeName(pattern);
    m_data = m_root + QStringLiteral("/data");
    // The folder belongs to root at this point, so initdb, which runs as postgres, could not enter
    // it without the change of owner.
    if (m_asPostgres && !chownToPostgres(m_root)) {
        *error = QStringLiteral("the user postgres is missing (package postgresql)");
        return false;
    }

    QStringList initdb{m_bin + QStringLiteral("/initdb"),
                       QStringLiteral("-D"),
                       m_data,
                       QStringLiteral("-U"),
                       QStringLiteral("postgres"),
                       QStringLiteral("-E"),
                       QStringLiteral("UTF8"),
                       QStringLiteral("--no-locale"),
                       QStringLiteral("--no-sync"),
                       QStringLiteral("--auth-local=trust"),
                       QStringLiteral("--auth-host=scram-sha-256")};
    // PostgreSQL refuses to run as root, so setpriv switches to the user postgres first and then
    // runs the rest of the list.
    if (m_asPostgres)
        initdb = QStringList{QStringLiteral("--reuid=postgres"), QStringLiteral("--regid=postgres"),
                             QStringLiteral("--init-groups")} +
                 initdb;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // As root the program is setpriv and the whole list is its arguments. Otherwise takeFirst()
    // removes the initdb path from the list and uses it as the program.
    process.start(m_asPostgres ? QStringLiteral("setpriv") : initdb.takeFirst(), initdb);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    // Loopback only: the superuser without a password, every other role with
    // its password.
    QFile hba(m_data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("pg_hba.conf can't be written");
        return false;
    }
    hba.write("host all postgres 127.0.0.1/32 trust\n"
              "host all all 127.0.0.1/32 scram-sha-256\n");
    hba.close();
    if (m_asPostgres)
        chownToPostgres(hba.fileName());
    // Kept in the member, not chosen in startServer(), so that a restart comes back on the port
    // clients already know.
    m_port = freePort();
    if (!startServer(error))
        return false;
    // Made through the "postgres" database, which initdb creates, since the wanted one does not
    // exist yet.
    return execIn(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(m_database),
                  error);
}

// Launches the server on the existing data folder and port and waits until it takes connections.
// Both startOwn() and restart() use it, so it must not create or reset anything in the cluster.
bool PostgresCluster::startServer(QString* error)
{
    std::vector<std::string> argv;
    // A change of user can clear the parent death signal. setpriv sets it after the switch, so the
    // server is killed when the process that launched it dies.
    if (m_asPostgres)
        argv = {"setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups",
                "--pdeathsig=SIGKILL"};
    argv.push_back(QString(m_bin + QStringLiteral("/postgres")).toStdString());
    // fsync and full_page_writes follow the durable option together: without them writes are
    // faster, but a crash of the machine can ruin the data, which a throw-away cluster can bear.
    for (const QString& argument : QStringList{
             QStringLiteral("-D"), m_data, QStringLiteral("-p"), QString::number(m_port),
             QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
             QStringLiteral("-c"), QStringLiteral("unix_socket_directories="), QStringLiteral("-c"),
             QStringLiteral("max_connections=") + QString::number(m_options.maxConnections),
             QStringLiteral("-c"), QStringLiteral("fsync=") + (m_options.durable ? "on" : "off"),
             QStringLiteral("-c"),
             QStringLiteral("full_page_writes=") + (m_options.durable ? "on" : "off")})
        argv.push_back(argument.toStdString());
    m_server = std::make_unique<ChildProcess>();
    if (!m_server->start(argv)) {
        *error = QStringLiteral("the server could not be started");
        return false;
    }
    const QByteArray conninfo = adminConninfo(m_port, QStringLiteral("postgres")).toUtf8();
    // Up to 300 tries 100 ms apart, so about 30 seconds plus the pings themselves. A server that
    // is still starting up rejects connections and counts as not ready; one that has exited ends
    // the wait.
    for (int i = 0; i < 300; ++i) {
        if (PQping(conninfo.constData()) == PQPING_OK)
            return true;
        if (!m_server->isRunning())
            break;
        QThread::msleep(100);
    }
    *error = QStringLiteral("the server did not answer on port %1").arg(m_port);
    return false;
}

void PostgresCluster::stopServer()
{
    // A fast shutdown: SIGTERM would wait for every client to leave.
    if (m_server && m_server->isRunning()) {
        ::kill(m_server->pid(), SIGINT);
        // Waits up to about 6 seconds for the exit, because restart() next launches a server that
        // needs the same port and data folder.
        for (int i = 0; i < 300 && m_server->isRunning(); ++i)
            QThread::msleep(20);
    }
    m_server.reset();
}

bool PostgresCluster::restart(QString* error, const std::function<void()>& whileStopped)
{
    if (m_shared) {
        *error = QStringLiteral("the run's shared server is not restarted: a test that restarts "
                                "the server asks for a cluster of its own");
        return false;
    }
    stopServer();
    if (whileStopped)
        whileStopped();
    return startServer(error);
}

// The shared server is no child of this process, so it is asked over the network. For an own
// server only the process is checked, which says nothing about whether it accepts connections yet.
bool PostgresCluster::isRunning() const
{
    if (m_shared)
        return PQping(adminConninfo(m_port, QStringLiteral("postgres")).toUtf8().constData()) ==
               PQPING_OK;
    return m_server && m_server->isRunning();
}

// On the shared server it removes only this object's database and roles; an own cluster is shut
// down and its folder deleted. A second call, such as the destructor's after an explicit stop(),
// finds m_shared false and m_root empty and has nothing left to remove.
void PostgresCluster::stop()
{
    if (m_shared) {
        // The database goes with every connection still open to it, then the
        // roles, which own nothing else.
        QString error;
        if (!execIn(QStringLiteral("postgres"),
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database),
                    &error))
            std::fprintf(stderr, "The test database %s was not dropped: %s\n",
                         qPrintable(m_database), qPrintable(error));
        // createRole() also grants each role a right on the database, and PostgreSQL won't drop a
        // role while such a grant exists, so this has to follow the drop of the database.
        for (const QString& role : std::as_const(m_roles))
            execIn(QStringLiteral("postgres"),
                   QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role), &error);
        m_roles.clear();
        m_shared = false;
        m_database = QStringLiteral("tessarine");
        m_port = 0;
        return;
    }
    stopServer();
    // An empty path means the current directory to QDir, so without this check a cluster that was
    // never made would have the working directory deleted.
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
    m_root.clear();
}

// Roles belong to the whole server, not to one database. With the database tessarine_4242_1,
// "alice" becomes tessarine_4242_1_alice.
QString PostgresCluster::roleName(const QString& name) const
{
    return m_shared ? m_database + QLatin1Char('_') + name : name;
}

// The role goes in as given, so callers pass the full name that roleName() returned.
QString PostgresCluster::uri(const QString& role) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(m_port).arg(database());
}

bool PostgresCluster::createRole(const QString& role, const QString& password, QString* error)
{
    QString quotedPassword = password;
    // Doubles single quotes for the SQL literal, so it's becomes it''s; CREATE ROLE takes no bound
    // parameters.
    quotedPassword.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString create =
        password.isEmpty()
            ? QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)
            : QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(role, quotedPassword);
    if (!execAsAdmin(create, error))
        return false;
    // Noted before the GRANT, so stop() drops the role on a shared server even if the GRANT fails.
    m_roles.append(role);
    return execAsAdmin(
        QStringLiteral("GRANT CREATE ON DATABASE %1 TO \"%2\"").arg(m_database, role), error);
}

bool PostgresCluster::execAsAdmin(const QString& sql, QString* error, QStringList* rows) const
{
    // The test is on the exact start of the text: lower case or a leading space sends the
    // statement to the test's own database instead.
    const bool onServer = sql.startsWith(QLatin1String("CREATE DATABASE"));
    return execIn(onServer ? QStringLiteral("postgres") : m_database, sql, error, rows);
}

// Each call has its own connection, so SET values and temporary tables don't last until the next
// one. With several statements in sql, only the last result is seen. Rows are appended to what the
// list already holds, and a NULL comes back as an empty string.
bool PostgresCluster::execIn(const QString& database, const QString& sql, QString* error,
                             QStringList* rows) const
{
    PGconn* connection = PQconnectdb(adminConninfo(m_port, database).toUtf8().constData());
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && error)
            *error = QString::fromUtf8(PQresultErrorMessage(result));
        if (ok && rows)
            for (int row = 0; row < PQntuples(result); ++row)
                rows->append(QString::fromUtf8(PQgetvalue(result, row, 0)));
        PQclear(result);
    } else if (error) {
        *error = QString::fromUtf8(PQerrorMessage(connection));
    }
    // libpq hands out a connection object even when connecting failed, so it is released on both
    // paths.
    PQfinish(connection);
    return ok;
}
