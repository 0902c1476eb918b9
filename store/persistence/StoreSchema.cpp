#include "store/persistence/StoreSchema.h"

#include "store/persistence/StoreConnection.h"

namespace {

// Dates are milliseconds since 1970 (UTC); Booleans 0 or 1; the clip hash a
// signed 64-bit integer. A clip set's clips go with it (ON DELETE CASCADE),
// and a clip's archive with the clip. A row's sync mark (sync_status,
// record_name) belongs to the sync store named in sync_store (NULL: written
// before stores were told apart).
constexpr const char* kCreateTables = R"SQL(
CREATE TABLE IF NOT EXISTS clipsets (
    id INTEGER PRIMARY KEY,
    name TEXT,
    created_date INTEGER,
    updated_date INTEGER,
    sync_status INTEGER NOT NULL DEFAULT 0,
    record_name TEXT,
    sync_store TEXT
);
CREATE TABLE IF NOT EXISTS clips (
    id INTEGER PRIMARY KEY,
    clipset_id INTEGER REFERENCES clipsets(id) ON DELETE CASCADE,
    sync_status INTEGER NOT NULL DEFAULT 0,
    app_name TEXT,
    category TEXT,
    clip_text TEXT,
    created_date INTEGER,
    drag_sort_order INTEGER,
    hash_key INTEGER,
    is_system_clip INTEGER NOT NULL DEFAULT 0,
    os_type INTEGER,
    tags TEXT,
    title TEXT,
    type TEXT,
    updated_date INTEGER,
    record_name TEXT,
    trigger_title TEXT,
    trigger_text TEXT,
    trigger_key TEXT,
    trigger_format INTEGER NOT NULL DEFAULT 0,
    trigger_status INTEGER NOT NULL DEFAULT 0,
    trigger_space INTEGER NOT NULL DEFAULT 0,
    app_url TEXT,
    archive_size INTEGER,
    sync_store TEXT
);
CREATE TABLE IF NOT EXISTS clip_archives (
    clip_id INTEGER PRIMARY KEY REFERENCES clips(id) ON DELETE CASCADE,
    archive BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS clipsets_by_name ON clipsets(name);
CREATE INDEX IF NOT EXISTS clipsets_by_date ON clipsets(created_date);
CREATE INDEX IF NOT EXISTS clips_by_set_date ON clips(clipset_id, created_date);
CREATE INDEX IF NOT EXISTS clips_by_set_hash ON clips(clipset_id, hash_key);
CREATE INDEX IF NOT EXISTS clips_by_hash ON clips(hash_key);
CREATE INDEX IF NOT EXISTS clips_by_date ON clips(created_date);
CREATE INDEX IF NOT EXISTS clips_by_trigger ON clips(trigger_key, trigger_status)
    WHERE trigger_key IS NOT NULL;
CREATE INDEX IF NOT EXISTS clips_marked ON clips(clipset_id) WHERE is_system_clip = 1;
)SQL";

// The thumbnails of clips' pictures (ClipThumbnail), made from the archives.
// Each belongs to the archive of the size it was made from: one that no
// longer matches its clip's archive counts as absent. A picture width of 0
// and no image: the clip shows no picture. A store written before thumbnails
// were kept gets the table when it is opened, and the thumbnails as its clips
// are listed; a build that knows no thumbnails reads the file as before.
constexpr const char* kCreateThumbnailTable = R"SQL(
CREATE TABLE IF NOT EXISTS clip_thumbnails (
    clip_id INTEGER PRIMARY KEY REFERENCES clips(id) ON DELETE CASCADE,
    archive_size INTEGER,
    picture_width INTEGER NOT NULL DEFAULT 0,
    picture_height INTEGER NOT NULL DEFAULT 0,
    picture_type TEXT,
    picture_address TEXT,
    image BLOB
);
)SQL";

bool readVersion(StoreConnection& connection, int* version, QString* error)
{
    StoreStatement statement = connection.prepare("PRAGMA user_version");
    if (!statement.isValid()) {
        *error = statement.error();
        return false;
    }
    if (!statement.next()) {
        *error = statement.failed() ? statement.error() : QStringLiteral("no schema version");
        return false;
    }
    *version = int(statement.integer(0));
    return true;
}

} // namespace

bool prepareStoreSchema(StoreConnection& connection, QString* error)
{
    // Only this connection writes; readers never block it (write-ahead log),
    // so a short wait covers a checkpoint in progress.
    if (!connection.execute("PRAGMA busy_timeout=1000", error))
        return false;
    // The first statement reads the file header: a file that is not SQLite
    // fails here.
    int version = 0;
    if (!readVersion(connection, &version, error))
        return false;
    if (version > kStoreSchemaVersion) {
        *error =
            QStringLiteral("the store was written by a later version (schema %1)").arg(version);
        return false;
    }
    // A new, empty file has nothing to lose: it turns to the write-ahead log
    // and gets its tables without waiting for the disk (a rollback journal
    // and the log's header synced several times). Until a checkpoint syncs
    // them, a crash can only take the empty tables with it.
    bool newFile = false;
    if (version == 0) {
        StoreStatement pages = connection.prepare("PRAGMA page_count");
        newFile = pages.next() && pages.integer(0) == 0;
    }
    if (newFile && !connection.execute("PRAGMA synchronous=OFF", error))
        return false;
    {
        StoreStatement journal = connection.prepare("PRAGMA journal_mode=WAL");
        if (!journal.next() || journal.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive)) {
            *error = journal.failed() ? journal.error()
                                      : QStringLiteral("the write-ahead log can't be used");
            return false;
        }
    }
    // A committed transaction survives the process being killed at any
    // moment (write-ahead log, synced at checkpoints); after a large purge
    // the log shrinks back to a few megabytes.
    if (!connection.execute(newFile ? "PRAGMA foreign_keys=ON; PRAGMA journal_size_limit=8388608;"
                                    : "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                                      "PRAGMA journal_size_limit=8388608;",
                            error))
        return false;
    // A store of this schema has its tables: they were made in the
    // transaction that wrote its version (the thumbnails' may be missing).
    if (version == kStoreSchemaVersion)
        return connection.execute(kCreateThumbnailTable, error);
    StoreTransaction transaction(connection);
    if (!transaction.isOpen()) {
        *error = transaction.error();
        return false;
    }
    if (!connection.execute(kCreateTables, error) ||
        !connection.execute(kCreateThumbnailTable, error))
        return false;
    // Schema 1 knew no sync store: its marks keep NULL until sync tells whose
    // they are.
    if (version == 1 && !connection.execute("ALTER TABLE clipsets ADD COLUMN sync_store TEXT; "
                                            "ALTER TABLE clips ADD COLUMN sync_store TEXT;",
                                            error))
        return false;
    const QByteArray setVersion = "PRAGMA user_version=" + QByteArray::number(kStoreSchemaVersion);
    if (!connection.execute(setVersion.constData(), error))
        return false;
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return !newFile || connection.execute("PRAGMA synchronous=NORMAL", error);
}

bool prepareReadOnlyConnection(StoreConnection& connection, QString* error)
{
    if (!connection.execute("PRAGMA busy_timeout=1000", error))
        return false;
    int version = 0;
    if (!readVersion(connection, &version, error))
        return false;
    if (version != kStoreSchemaVersion) {
        *error = QStringLiteral("not a store of schema %1 (found %2)")
                     .arg(kStoreSchemaVersion)
                     .arg(version);
        return false;
    }
    // A file no writer of this build has opened yet has no thumbnails: an
    // empty table of this connection's own stands in for them (every clip
    // reads as awaiting its thumbnail).
    bool hasThumbnails = false;
    {
        StoreStatement table = connection.prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'clip_thumbnails'");
        hasThumbnails = table.next();
    }
    if (!hasThumbnails) {
        QByteArray temporary(kCreateThumbnailTable);
        temporary.replace("CREATE TABLE IF NOT EXISTS clip_thumbnails",
                          "CREATE TEMP TABLE IF NOT EXISTS clip_thumbnails");
        temporary.replace(" REFERENCES clips(id) ON DELETE CASCADE", "");
        if (!connection.execute(temporary.constData(), error))
            return false;
    }
    return connection.execute("PRAGMA foreign_keys=ON; PRAGMA query_only=ON;", error);
}
