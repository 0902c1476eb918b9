/*
 * Runs the cloud store on one SQLite file. Opening a session creates the folder and file if
 * needed, connects to the file, and makes sure the tables exist before the session is handed out.
 * Each announced change adds a row with this client's ID to cloud_push_log, and the watch worker
 * reads that log to tell other clients' changes from its own.
 */
#include "platform/cloud/embedded/EmbeddedCloudBackend.h"

#include "platform/cloud/ThreadedChangeWatch.h"
#include "platform/cloud/embedded/EmbeddedWatchWorker.h"
#include "platform/cloud/embedded/SqliteCloudSession.h"
#include "platform/cloud/sql/CloudSqlSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder and the file are the user's alone, from the start.
bool makePrivateFile(const QString& folder, const QString& path, QString* error)
{
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("the folder %1 can't be made").arg(folder);
            return false;
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // Creating the file before SQLite does gives it mode 0600, which SQLite also uses for the
    // write-ahead log beside it. The mode counts only on creation: an existing file keeps its own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("%1 can't be opened: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

// m_path is built from m_folder, so m_folder must stay declared before it. location() needs
// m_path, hence the call in the body.
EmbeddedCloudBackend::EmbeddedCloudBackend(const QString& folder, CloudSqlStore::Options options)
    : CloudSqlBackend(options, 4), m_folder(QDir::cleanPath(folder)),
      m_path(QDir(m_folder).filePath(QString(fileName)))
{
    setLocation(location());
}

EmbeddedCloudBackend::~EmbeddedCloudBackend()
{
    // Waits while the mutex, the paths and the overrides are still alive; they are gone once the
    // base destructor runs.
    waitForWorkers();
}

QString EmbeddedCloudBackend::location() const
{
    return QStringLiteral("the cloud file %1").arg(m_path);
}

std::unique_ptr<CloudSqlSession> EmbeddedCloudBackend::openSession(CloudError* error)
{
    // Collects the reason from whichever step fails, making the file or opening it, for the shared
    // PermissionFailure message below. Only a busy file is reported as ServiceUnavailable.
    QString why;
    std::unique_ptr<SqliteCloudSession> session;
    if (makePrivateFile(m_folder, m_path, &why)) {
        CloudError failure;
        session = SqliteCloudSession::open(m_path, &failure);
        // A file that other connections keep busy is there to be used
        // later, as a busy server is.
        if (!session && failure.is(CloudErrorCode::ServiceUnavailable)) {
            *error = CloudError(CloudErrorCode::ServiceUnavailable,
                                QStringLiteral("The sync folder's file %1 can't be used now: %2")
                                    .arg(m_path, failure.message()));
            return nullptr;
        }
        why = failure.message();
    }
    if (!session) {
        *error = CloudError(
            CloudErrorCode::PermissionFailure,
            QStringLiteral("The sync folder's file %1 can't be used: %2").arg(m_path, why));
        return nullptr;
    }
    if (!prepareSchema(*session, error))
        return nullptr;
    return session;
}

bool EmbeddedCloudBackend::prepareSchema(CloudSqlSession& session, CloudError* error)
{
    // Held through the whole transaction, so a second thread waits here and then finds
    // m_schemaReady set instead of making the tables again.
    QMutexLocker locker(&m_schemaMutex);
    if (m_schemaReady)
        return true;
    // Other processes may be making the tables at the same moment: the
    // write transaction takes turns with them.
    static const CloudSqlSchema::Dialect dialect{
        "BLOB",
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'cloud_meta'",
        {"CREATE TABLE cloud_push_log (seq INTEGER PRIMARY KEY AUTOINCREMENT, client TEXT NOT "
         "NULL, at_ms INTEGER NOT NULL)"}};
    if (!session.begin(CloudSqlSession::Transaction::Write)) {
        *error = session.failure();
        return false;
    }
    if (std::optional<CloudError> failed =
            CloudSqlSchema::ensureTables(session, dialect, location())) {
        session.rollback();
        *error = *failed;
        return false;
    }
    if (!session.commit()) {
        *error = session.failure();
        return false;
    }
    // Set only after the commit: if any step fails, the next session to open tries again.
    m_schemaReady = true;
    return true;
}

bool EmbeddedCloudBackend::announceChange(CloudSqlSession& session)
{
    // The insert returns its new seq, which sets how far the log is trimmed. With seq 1500, rows
    // up to 500 go and 501 to 1500 stay. A watch that falls more than 1000 entries behind no
    // longer finds the oldest ones.
    qint64 sequence = -1;
    return session.exec("INSERT INTO cloud_push_log (client, at_ms) VALUES ($1, $2) RETURNING seq",
                        {clientID(), QDateTime::currentMSecsSinceEpoch()},
                        [&sequence](const CloudSqlRow& row) {
                            sequence = row.integer(0);
                            return true;
                        }) &&
           session.exec("DELETE FROM cloud_push_log WHERE seq <= $1", {sequence - 1000});
}

CloudBackend::Account EmbeddedCloudBackend::account()
{
    return storeAccount();
}

std::unique_ptr<CloudChangeWatch> EmbeddedCloudBackend::watchChanges()
{
    return std::make_unique<ThreadedChangeWatch>(
        new EmbeddedWatchWorker(m_folder, m_path, clientID()));
}
