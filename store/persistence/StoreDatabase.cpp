/*
 * Opens the application's store on first use and decides what happens when that fails.
 * persistentContainer() runs load() once, which creates the folder, opens the file, prepares its
 * schema and only then publishes the connection. A failure goes to handleStoreLoadError(), which
 * moves a damaged store's folder aside and calls the failure handler. Two flags carry the outcome:
 * one stops a second attempt, the other makes openReader() refuse.
 */
#include "store/persistence/StoreDatabase.h"

#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StagedArchives.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreSchema.h"

#include "foundation/utilities/AlertHelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

// Cleaning the path drops a trailing slash, which asidePath() relies on: "/data/Store/" plus "3.1"
// would name a folder inside the store, not one beside it.
StoreDatabase::StoreDatabase(QString storeFolder, QString versionString,
                             std::function<void()> onUnrecoverableFailure)
    : m_folder(QDir::cleanPath(storeFolder)), m_version(std::move(versionString)),
      m_onUnrecoverableFailure(std::move(onUnrecoverableFailure))
{
    if (m_version.isEmpty())
        m_version = QStringLiteral("V2021");
}

StoreDatabase::~StoreDatabase() = default;

QString StoreDatabase::defaultStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tessarine/Store");
}

std::function<void()> StoreDatabase::alertAndQuit(Alert& alert)
{
    // The alert is captured by reference, so it must outlive the returned handler.
    return [&alert] {
        showAlert(alert, QStringLiteral("Error"),
                  QStringLiteral("There is something wrong. Please re-launch the app"));
        // Queued, so it also ends an event loop that has not started yet;
        // the program ends with a failure.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    };
}

QString StoreDatabase::storeFilePath() const
{
    return m_folder + QLatin1Char('/') + storeFileName();
}

StoreConnection* StoreDatabase::persistentContainer()
{
    if (!m_loaded)
        load();
    return m_connection.get();
}

std::shared_ptr<StoreConnection> StoreDatabase::sharedConnection()
{
    // Called for its loading; the pointer returned next is null if that failed. A holder of the
    // shared pointer keeps the connection open even after this object is gone.
    persistentContainer();
    return m_connection;
}

void StoreDatabase::load()
{
    // Set before the work, so a failed load is not retried, and a failure handler that asks for
    // the connection gets null instead of starting another load.
    m_loaded = true;
    if (!QDir().mkpath(m_folder)) {
        handleStoreLoadError(QStringLiteral("the folder %1 can't be created").arg(m_folder), false);
        return;
    }
    QString error;
    std::unique_ptr<StoreConnection> connection =
        StoreConnection::open(storeFilePath(), StoreConnection::Mode::ReadWrite, &error);
    if (connection && prepareStoreSchema(*connection, &error)) {
        QString problem;
        // A failure here is only logged: leftover archives take up space but don't keep the store
        // from being used.
        if (!StagedArchives::dropLeftBehind(*connection, &problem))
            qWarning().noquote() << QStringLiteral(
                                        "Archives staged for clips never stored are kept: ") +
                                        problem;
        // Once open, a write waits for a worker's staging of a large archive
        // to end (seconds for the largest) and never fails for it; opening a
        // store that another process holds gives up after a short wait.
        const QByteArray wait =
            "PRAGMA busy_timeout=" + QByteArray::number(StagedArchives::kWriteWaitMs);
        if (!connection->execute(wait.constData(), &problem))
            qWarning().noquote() << QStringLiteral("Store writes wait briefly: ") + problem;
        connection->checkpointInBackground();
        // Assigned last, so a non-null connection has its schema prepared.
        m_connection = std::move(connection);
        return;
    }
    // A file another process holds locked is not damaged: leave it where
    // it is. Anything else means the file can't serve as the store.
    const int code = connection ? connection->lastErrorCode() : SQLITE_CANTOPEN;
    // The code was read while the connection was still open. A file that could not be opened at
    // all counts as damaged, and so does one refused for its schema version, where SQLite reports
    // no lock.
    const bool damaged = code != SQLITE_BUSY && code != SQLITE_LOCKED;
    connection.reset(); // close the file before its folder moves
    handleStoreLoadError(error, damaged);
}

QString StoreDatabase::asidePath() const
{
    const QString base = m_folder + m_version;
    QString candidate = base;
    // Tries the plain name, then "-2", "-3" and so on until one is free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

void StoreDatabase::handleStoreLoadError(const QString& error, bool fileDamaged)
{
    m_failed = true;
    qWarning().noquote()
        << QStringLiteral("Failed to load the store %1: %2").arg(storeFilePath(), error);
    // Opening can also fail with no file there, and then there is nothing to rescue.
    if (fileDamaged && QFileInfo::exists(storeFilePath())) {
        const QString aside = asidePath();
        // Moving the whole folder keeps the database together with its write-ahead log, which may
        // hold commits not yet copied into the file.
        if (QDir().rename(m_folder, aside))
            qWarning().noquote()
                << QStringLiteral("The store folder was moved aside to %1").arg(aside);
        else
            qWarning().noquote() << QStringLiteral("Error: the store folder %1 could not be "
                                                   "moved to %2")
                                        .arg(m_folder, aside);
    }
    // Comes last, so the folder has been dealt with before the handler starts to end the program.
    if (m_onUnrecoverableFailure)
        m_onUnrecoverableFailure();
}

void StoreDatabase::saveContext() {}

std::unique_ptr<ClipStoreReader> StoreDatabase::openReader(QString* error) const
{
    // Only a load that has already failed is caught here. This method doesn't load the store
    // itself, so call persistentContainer() first where the file may not exist yet.
    if (m_failed) {
        if (error)
            *error = QStringLiteral("the store could not be loaded");
        return nullptr;
    }
    return ClipStoreReader::open(storeFilePath(), error);
}
