/*
 * Reads clips and clip sets from the store file over a read-only connection that open() sets up.
 * The fetching methods build their statements on the SELECT macros, step through the rows and have
 * ClipRows turn them into objects. Clips are handed the same connection, so their archives can be
 * read later. A failed read gives an empty result, -1 or false, with the reason when the caller
 * passed an error string.
 */
#include "store/persistence/ClipStoreReader.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreSchema.h"

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

ClipStoreReader::ClipStoreReader(std::shared_ptr<StoreConnection> connection)
    : m_connection(std::move(connection))
{}

ClipStoreReader::~ClipStoreReader() = default;

std::unique_ptr<ClipStoreReader> ClipStoreReader::open(const QString& storeFile, QString* error)
{
    QString reason;
    std::shared_ptr<StoreConnection> connection =
        StoreConnection::open(storeFile, StoreConnection::Mode::ReadOnly, &reason);
    if (!connection || !prepareReadOnlyConnection(*connection, &reason)) {
        setError(error, reason);
        return nullptr;
    }
    return std::unique_ptr<ClipStoreReader>(new ClipStoreReader(std::move(connection)));
}

std::vector<ClipSet> ClipStoreReader::fetchAllClipSets(QString* error)
{
    std::vector<ClipSet> clipSets;
    // Sets without a date come last: IS NULL gives 0 for dated rows and 1 for the others.
    StoreStatement select = m_connection->prepare(
        TESS_CLIPSET_SELECT "ORDER BY created_date IS NULL, created_date, id");
    while (select.next())
        clipSets.push_back(ClipRows::readClipSet(select));
    if (select.failed()) {
        setError(error, select.error());
        return {};
    }
    return clipSets;
}

int ClipStoreReader::clipsCount(qint64 clipSetId, QString* error)
{
    StoreStatement count =
        m_connection->prepare("SELECT count(*) FROM clips WHERE clipset_id = ?1");
    count.bind(1, clipSetId);
    if (!count.next()) {
        setError(error, count.error());
        return -1;
    }
    return int(count.integer(0));
}

bool ClipStoreReader::forEachClip(qint64 clipSetId, ClipOrder order,
                                  const std::function<bool(const Clip&)>& visit, QString* error)
{
    QString reason;
    // BEGIN takes no snapshot by itself; the first read does, and it lasts until COMMIT, so
    // archives the visitor reads over this connection match the rows. The visitor must not call
    // forEachClip on the same reader, as SQLite refuses a BEGIN inside a transaction.
    if (!m_connection->execute("BEGIN", &reason)) {
        setError(error, reason);
        return false;
    }
    const char* sql = nullptr;
    switch (order) {
    case ClipOrder::newestFirst:
        // No IS NULL term is needed: SQLite sorts NULL as the smallest value, so descending order
        // already puts undated clips last, as oldestFirst does.
        sql = TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 ORDER BY c.created_date DESC, c.id DESC";
        break;
    case ClipOrder::oldestFirst:
        sql = TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 "
                               "ORDER BY c.created_date IS NULL, c.created_date, c.id";
        break;
    case ClipOrder::storeOrder:
        sql = TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 ORDER BY c.id";
        break;
    }
    bool ok = true;
    {
        // The inner scope destroys the statement before COMMIT; a SELECT left half-read by a
        // visitor that stopped could otherwise keep the read transaction open.
        StoreStatement select = m_connection->prepare(sql);
        select.bind(1, clipSetId);
        while (select.next()) {
            if (!visit(ClipRows::readClip(select, m_connection)))
                break;
        }
        if (select.failed() || !select.isValid()) {
            reason = select.error();
            ok = false;
        }
    }
    m_connection->execute("COMMIT");
    if (!ok)
        setError(error, reason);
    return ok;
}

std::optional<Clip> ClipStoreReader::clip(qint64 clipId, QString* error)
{
    StoreStatement select = m_connection->prepare(TESS_CLIP_SELECT "WHERE c.id = ?1");
    select.bind(1, clipId);
    if (select.next())
        return ClipRows::readClip(select, m_connection);
    // A missing clip and a failed read both give nullopt; the error is set just for the failure.
    if (select.failed() || !select.isValid())
        setError(error, select.error());
    return std::nullopt;
}

std::vector<Clip> ClipStoreReader::clipsAwaitingThumbnails(int limit, QString* error)
{
    // As Clip::awaitsThumbnail() tells it of one clip.
    StoreStatement select = m_connection->prepare(
        TESS_CLIP_SELECT "WHERE t.clip_id IS NULL AND c.archive_size IS NOT NULL AND "
                         "(c.category IN (?1, ?2, ?3) OR c.archive_size > ?4) "
                         "ORDER BY c.created_date DESC, c.id DESC LIMIT ?5");
    // A clip of one of these three kinds qualifies at any archive size; one of another kind must
    // be larger than kLargeArchive.
    select.bind(1, QString(ClipKind::Image))
        .bind(2, QString(ClipKind::Pdf))
        .bind(3, QString(ClipKind::Svg))
        .bind(4, Clip::kLargeArchive)
        .bind(5, qint64(limit));
    std::vector<Clip> clips;
    while (select.next())
        clips.push_back(ClipRows::readClip(select, m_connection));
    if (select.failed() || !select.isValid()) {
        setError(error, select.error());
        return {};
    }
    return clips;
}
