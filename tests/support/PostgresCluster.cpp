#include "PostgresCluster.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <libpq-fe.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The newest server of the installed PostgreSQL versions.
QString serverBinDir()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return QString();
}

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

bool PostgresCluster::start(QString* error, Options options)
{
    m_options = options;
    m_bin = serverBinDir();
    if (m_bin.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server is installed (package postgresql)");
        return false;
    }
    m_asPostgres = ::geteuid() == 0;
    // The server's user must reach the folder: as root, a folder of /tmp
    // (the test's own temporary folder is private to root).
    const QString parent = m_asPostgres ? QStringLiteral("/tmp") : QDir::tempPath();
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/tessarine-pg-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *error = QStringLiteral("no temporary folder for the cluster");
        return false;
    }
    m_root = QFile::decodeName(pattern);
    m_data = m_root + QStringLiteral("/data");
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
    if (m_asPostgres)
        initdb = QStringList{QStringLiteral("--reuid=postgres"), QStringLiteral("--regid=postgres"),
                             QStringLiteral("--init-groups")} +
                 initdb;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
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
    m_port = freePort();
    if (!startServer(error))
        return false;
    return execAsAdmin(QStringLiteral("CREATE DATABASE tessarine"), error);
}

bool PostgresCluster::startServer(QString* error)
{
    std::vector<std::string> argv;
    if (m_asPostgres)
        argv = {"setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups",
                "--pdeathsig=SIGKILL"};
    argv.push_back(QString(m_bin + QStringLiteral("/postgres")).toStdString());
    for (const QString& argument : QStringList{
             QStringLiteral("-D"), m_data, QStringLiteral("-p"), QString::number(m_port),
             QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
             QStringLiteral("-c"), QStringLiteral("unix_socket_directories="), QStringLiteral("-c"),
             QStringLiteral("max_connections=200"), QStringLiteral("-c"),
             QStringLiteral("fsync=") + (m_options.durable ? "on" : "off"), QStringLiteral("-c"),
             QStringLiteral("full_page_writes=") + (m_options.durable ? "on" : "off")})
        argv.push_back(argument.toStdString());
    m_server = std::make_unique<ChildProcess>();
    if (!m_server->start(argv)) {
        *error = QStringLiteral("the server could not be started");
        return false;
    }
    const QByteArray conninfo = adminConninfo(m_port, QStringLiteral("postgres")).toUtf8();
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
        for (int i = 0; i < 300 && m_server->isRunning(); ++i)
            QThread::msleep(20);
    }
    m_server.reset();
}

bool PostgresCluster::restart(QString* error)
{
    stopServer();
    return startServer(error);
}

bool PostgresCluster::isRunning() const
{
    return m_server && m_server->isRunning();
}

void PostgresCluster::stop()
{
    stopServer();
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
    m_root.clear();
}

QString PostgresCluster::uri(const QString& role) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(m_port).arg(database());
}

bool PostgresCluster::createRole(const QString& role, const QString& password, QString* error)
{
    QString quotedPassword = password;
    quotedPassword.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString create =
        password.isEmpty()
            ? QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)
            : QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(role, quotedPassword);
    return execAsAdmin(create, error) &&
           execAsAdmin(QStringLiteral("GRANT CREATE ON DATABASE tessarine TO \"%1\"").arg(role),
                       error);
}

bool PostgresCluster::execAsAdmin(const QString& sql, QString* error, QStringList* rows) const
{
    const QString database = sql.startsWith(QLatin1String("CREATE DATABASE"))
                                 ? QStringLiteral("postgres")
                                 : this->database();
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
    PQfinish(connection);
    return ok;
}
