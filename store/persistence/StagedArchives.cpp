#include "store/persistence/StagedArchives.h"

#include "store/persistence/StoreConnection.h"

#include <QFileInfo>

#include <memory>

namespace {

// A write connection of a worker: it waits for the store's own writes, leaves
// the write-ahead log to the store's checkpoints, and stores an archive
// without its clip (which the store's connection would refuse).
std::unique_ptr<StoreConnection> openWriter(const QString& storeFile, QString* error)
{
    // Never a new file: the store is there, or staging has no place.
    if (!QFileInfo::exists(storeFile)) {
        *error = QStringLiteral("the store file %1 is missing").arg(storeFile);
        return nullptr;
    }
    std::unique_ptr<StoreConnection> connection =
        StoreConnection::open(storeFile, StoreConnection::Mode::ReadWrite, error);
    if (!connection)
        return nullptr;
    const QByteArray pragmas =
        "PRAGMA busy_timeout=" + QByteArray::number(StagedArchives::kWriteWaitMs) +
        "; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; "
        "PRAGMA foreign_keys=OFF;";
    if (!connection->execute(pragmas.constData(), error))
        return nullptr;
    return connection;
}

} // namespace

namespace StagedArchives {

qint64 stage(const QString& storeFile, const QByteArray& archive, QString* error)
{
    const std::unique_ptr<StoreConnection> connection = openWriter(storeFile, error);
    if (!connection)
        return 0;
    StoreTransaction transaction(*connection);
    if (!transaction.isOpen()) {
        *error = transaction.error();
        return 0;
    }
    // Above every clip and every archive, as the store numbers its clips.
    StoreStatement next =
        connection->prepare("SELECT max(coalesce((SELECT max(id) FROM clips), 0), "
                            "coalesce((SELECT max(clip_id) FROM clip_archives), 0)) + 1");
    if (!next.next()) {
        *error = next.error();
        return 0;
    }
    const qint64 id = next.integer(0);
    StoreStatement write =
        connection->prepare("INSERT INTO clip_archives (clip_id, archive) VALUES (?1, ?2)");
    if (!write.bind(1, id).bind(2, archive).run()) {
        *error = write.error();
        return 0;
    }
    if (!transaction.commit()) {
        *error = transaction.error();
        return 0;
    }
    return id;
}

bool drop(const QString& storeFile, qint64 clipId, QString* error)
{
    const std::unique_ptr<StoreConnection> connection = openWriter(storeFile, error);
    if (!connection)
        return false;
    StoreStatement remove = connection->prepare("DELETE FROM clip_archives WHERE clip_id = ?1 AND "
                                                "NOT EXISTS (SELECT 1 FROM clips WHERE id = ?1)");
    if (!remove.bind(1, clipId).run()) {
        *error = remove.error();
        return false;
    }
    return true;
}

bool dropLeftBehind(StoreConnection& connection, QString* error)
{
    // Staged archives are numbered above every clip: those the program did
    // not live to store a clip for are above the newest clip (costs two
    // look-ups when there are none).
    StoreStatement remove = connection.prepare(
        "DELETE FROM clip_archives WHERE clip_id > (SELECT coalesce(max(id), 0) FROM clips)");
    if (!remove.run()) {
        *error = remove.error();
        return false;
    }
    return true;
}

} // namespace StagedArchives
