#pragma once

#include "platform/cloud/CloudWatchWorker.h"

#include <QString>

#include <memory>

class QFileSystemWatcher;
class QTimer;
class SqliteCloudSession;

// Watches the embedded cloud file for other clients' writes: the file system
// reports a write to the file or its write-ahead log, SQLite's data version
// confirms a commit, and the push log tells whether a client other than ours
// made it. A slow poll covers file systems that may not report every change
// (network and user-space ones); on a local one nothing runs between changes.
class EmbeddedWatchWorker : public CloudWatchWorker {
    Q_OBJECT
public:
    EmbeddedWatchWorker(QString folder, QString path, QString clientID);
    ~EmbeddedWatchWorker() override;

    void start() override;

private:
    void rewatch();
    void check();

    QString m_folder;
    QString m_path;
    QString m_clientID;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_settle = nullptr;
    QTimer* m_poll = nullptr;
    std::unique_ptr<SqliteCloudSession> m_session;
    qint64 m_lastSeen = -1;
};
