/*
 * Turns file system events into found() signals. An event on the folder, the file or its
 * write-ahead log starts a short timer, and check() then asks SQLite whether another connection
 * committed and reads the new push log rows. m_lastSeen holds the last row read, with -1 meaning
 * that no check has got that far. The first successful read only sets this starting point.
 */
#include "platform/cloud/embedded/EmbeddedWatchWorker.h"

#include "platform/cloud/embedded/SqliteCloudSession.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/vfs.h>

namespace {

// Whether changes made in the folder by other machines or processes may go
// unreported by the file system (network and user-space file systems).
bool changesMayGoUnreported(const QString& folder)
{
    struct statfs info {};
    // If the file system can't be determined, polling is the answer that misses nothing.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

} // namespace

EmbeddedWatchWorker::EmbeddedWatchWorker(QString folder, QString path, QString clientID)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_clientID(std::move(clientID))
{}

EmbeddedWatchWorker::~EmbeddedWatchWorker() = default;

void EmbeddedWatchWorker::start()
{
    // Made here and not in the constructor, so that the watcher and timers belong to the thread
    // that runs start().
    m_watcher = new QFileSystemWatcher(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    // Each event restarts the 5 ms timer, so the several writes of one commit lead to one check.
    m_settle->setInterval(5);
    m_poll = new QTimer(this);
    m_poll->setInterval(30000);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        rewatch();
        m_settle->start();
    });
    connect(m_settle, &QTimer::timeout, this, &EmbeddedWatchWorker::check);
    connect(m_poll, &QTimer::timeout, this, &EmbeddedWatchWorker::check);
    rewatch();
    check();
    if (changesMayGoUnreported(m_folder))
        m_poll->start();
}

void EmbeddedWatchWorker::rewatch()
{
    // QFileSystemWatcher drops a file that is removed or replaced, and the log file comes and goes
    // with the connections, so missing paths are added again after folder events and once the
    // session opens.
    if (!m_watcher->directories().contains(m_folder) && QFile::exists(m_folder))
        m_watcher->addPath(m_folder);
    for (const QString& path : QStringList{m_path, m_path + QStringLiteral("-wal")})
        if (!m_watcher->files().contains(path) && QFile::exists(path))
            m_watcher->addPath(path);
}

void EmbeddedWatchWorker::check()
{
    if (!m_session) {
        if (!QFile::exists(m_path))
            return;
        CloudError error;
        m_session = SqliteCloudSession::open(m_path, &error);
        if (!m_session)
            return;
        // The result is ignored: the call records the current data version for later calls to
        // compare with.
        m_session->changedElsewhere();
        rewatch();
    }
    const bool first = m_lastSeen < 0;
    if (!first && !m_session->changedElsewhere())
        return;
    bool foreign = false;
    qint64 seen = qMax<qint64>(m_lastSeen, 0);
    const bool ok =
        m_session->exec("SELECT seq, client FROM cloud_push_log WHERE seq > $1 ORDER BY seq",
                        {seen}, [&](const CloudSqlRow& row) {
                            seen = row.integer(0);
                            // Own rows move the position forward but don't count as news. If the
                            // last seen row is 42, and 43 is ours and 44 another client's, found()
                            // is emitted once and 44 is kept.
                            foreign = foreign || row.text(1) != m_clientID;
                            return true;
                        });
    if (!ok) {
        // A file without its tables yet: every entry that comes is news.
        m_lastSeen = 0;
        return;
    }
    m_lastSeen = seen;
    if (!first && foreign)
        Q_EMIT found();
}
