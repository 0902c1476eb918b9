/*
 * Translates between store rows and the Clip and ClipSet objects in memory, over a connection the
 * caller supplies. Values are matched by position: the readers follow the SELECT macros in the
 * header and the bind helpers follow the parameter numbers of the INSERT and UPDATE texts, so a
 * new column has to be added to all of them in step. A clip's archive lies in a table of its own,
 * with its size repeated in clips.archive_size; that size tells whether there is data and whether
 * a thumbnail still belongs to it.
 */
#include "store/persistence/ClipRows.h"

#include "store/persistence/StoreConnection.h"

#include <QDebug>

namespace {

// Gives the lower-case form stored in trigger_key beside the unchanged trigger_text: "Addr" is
// kept as typed and keyed as "addr". Insert and update both derive it through bindAttributes, so
// the two columns stay in step.
QString triggerKey(const QString& trigger)
{
    return trigger.isNull() ? QString() : trigger.toLower();
}

void reportMismatch(const StoreStatement& statement, const char* what, qint64 id)
{
    if (!statement.typeMismatch().isEmpty())
        qWarning().noquote() << QStringLiteral("%1 %2 holds values of the wrong type in %3; "
                                               "they read as absent")
                                    .arg(QLatin1String(what))
                                    .arg(id)
                                    .arg(statement.typeMismatch());
}

// Binds the attributes in the column order of the INSERT and UPDATE below.
void bindAttributes(StoreStatement& statement, const Clip& clip, qint64 clipSetId,
                    const QByteArray& archive, bool hasArchive)
{
    // Zero stands for no clip set in memory and is stored as NULL; readClip turns the NULL back
    // into 0.
    if (clipSetId > 0)
        statement.bind(1, clipSetId);
    else
        statement.bindNull(1);
    statement.bind(2, clip.syncStatus)
        .bind(3, clip.appName)
        .bind(4, clip.category)
        .bind(5, clip.clipText)
        .bind(6, clip.createdDate)
        .bind(7, clip.dragSortOrder)
        .bind(8, clip.hashKey)
        .bind(9, clip.isSystemClip)
        .bind(10, clip.osType)
        .bind(11, clip.tags)
        .bind(12, clip.title)
        .bind(13, clip.type)
        .bind(14, clip.updatedDate)
        .bind(15, clip.recordName)
        .bind(16, clip.triggerTitle)
        .bind(17, clip.trigger)
        .bind(18, triggerKey(clip.trigger))
        .bind(19, clip.triggerFormat)
        .bind(20, clip.triggerStatus)
        .bind(21, clip.triggerSpace)
        .bind(22, clip.appURL);
    // NULL means no archive, while an empty archive that is not null is stored as size 0, so the
    // two stay distinct.
    if (hasArchive)
        statement.bind(23, qint64(archive.size()));
    else
        statement.bindNull(23);
}

// Binds a clip set's attributes in the column order of its INSERT and UPDATE.
void bindClipSetAttributes(StoreStatement& statement, const ClipSet& clipSet)
{
    statement.bind(1, clipSet.name)
        .bind(2, clipSet.createdDate)
        .bind(3, clipSet.updatedDate)
        .bind(4, clipSet.syncStatus)
        .bind(5, clipSet.recordName);
}

// Runs the statement; false, with its error, when it fails.
bool ran(StoreStatement& statement, QString* error)
{
    if (statement.run())
        return true;
    *error = statement.error();
    return false;
}

} // namespace

// Column numbers here are not the parameter numbers of bindAttributes. The title is parameter 12
// there and column 13 here, because the set's name is selected too; trigger_key is not selected at
// all.
Clip ClipRows::readClip(StoreStatement& row, const std::shared_ptr<StoreConnection>& source)
{
    Clip clip;
    clip.m_id = row.integer(0);
    clip.m_clipSetId = row.optionalInteger(1).value_or(0);
    clip.m_clipSetName = row.text(2);
    clip.syncStatus = row.boolean(3);
    clip.appName = row.text(4);
    clip.category = row.text(5);
    clip.clipText = row.text(6);
    clip.createdDate = row.date(7);
    clip.dragSortOrder = row.date(8);
    clip.hashKey = row.optionalInteger(9);
    clip.isSystemClip = row.boolean(10);
    clip.osType = row.optionalInteger(11);
    clip.tags = row.text(12);
    clip.title = row.text(13);
    clip.type = row.text(14);
    clip.updatedDate = row.date(15);
    clip.recordName = row.text(16);
    clip.triggerTitle = row.text(17);
    clip.trigger = row.text(18);
    clip.triggerFormat = row.boolean(19);
    clip.triggerStatus = row.boolean(20);
    clip.triggerSpace = row.boolean(21);
    clip.appURL = row.text(22);
    // The size column alone tells whether there is data, so listing clips loads no archive.
    const std::optional<qint64> archiveSize = row.optionalInteger(23);
    clip.m_hasArchive = archiveSize.has_value();
    clip.m_archiveSize = archiveSize.value_or(0);
    clip.m_source = source;
    // Column 24 is the thumbnail's clip_id, null when the join found no thumbnail made from an
    // archive of the current size; the picture state then keeps its initial value. A row sized 0
    // by 0 is writeThumbnail's record that there is no picture, and gives none.
    if (row.optionalInteger(24)) {
        const QSize size(int(row.optionalInteger(25).value_or(0)),
                         int(row.optionalInteger(26).value_or(0)));
        clip.m_pictureState =
            size.isEmpty() ? Clip::PictureState::none : Clip::PictureState::picture;
        if (clip.hasThumbnail()) {
            clip.m_pictureSize = size;
            clip.m_pictureType = row.text(27);
            clip.m_pictureAddress = row.text(28);
        }
    }
    reportMismatch(row, "Clip", clip.m_id);
    return clip;
}

ClipSet ClipRows::readClipSet(StoreStatement& row)
{
    ClipSet clipSet;
    clipSet.m_id = row.integer(0);
    clipSet.name = row.text(1);
    clipSet.createdDate = row.date(2);
    clipSet.updatedDate = row.date(3);
    clipSet.syncStatus = row.boolean(4);
    clipSet.recordName = row.text(5);
    reportMismatch(row, "Clip set", clipSet.m_id);
    return clipSet;
}

// The clip row and its archive are written by separate statements, and no transaction is opened
// here. The caller needs one around the call to take the row back when writeArchive fails, since 0
// is returned then although the row went in.
qint64 ClipRows::insertClip(StoreConnection& connection, const Clip& clip, qint64 clipSetId,
                            const QByteArray& archive, QString* error, qint64 stagedArchive)
{
    if (stagedArchive != 0) {
        // Only an archive of that size that no clip holds yet.
        StoreStatement staged =
            connection.prepare("SELECT length(archive) FROM clip_archives WHERE clip_id = ?1 "
                               "AND NOT EXISTS (SELECT 1 FROM clips WHERE id = ?1)");
        staged.bind(1, stagedArchive);
        // A mismatch falls back to a plain insert under a fresh id. Lengths are compared, not
        // bytes, so the caller must pass the id this very archive was staged under.
        if (!staged.next() || archive.isNull() || staged.integer(0) != archive.size())
            stagedArchive = 0;
    }
    // A null ?24 makes coalesce number the clip: with 7 the highest clip and 9 the highest archive
    // it gets 10, and in an empty store 1. Counting archives keeps the clip off an id that a
    // staged archive holds.
    StoreStatement insert = connection.prepare(
        "INSERT INTO clips (id, clipset_id, sync_status, app_name, category, clip_text, "
        "created_date, drag_sort_order, hash_key, is_system_clip, os_type, tags, title, type, "
        "updated_date, record_name, trigger_title, trigger_text, trigger_key, trigger_format, "
        "trigger_status, trigger_space, app_url, archive_size) VALUES (coalesce(?24, "
        "max(coalesce((SELECT max(id) FROM clips), 0), "
        "coalesce((SELECT max(clip_id) FROM clip_archives), 0)) + 1), ?1, ?2, ?3, ?4, ?5, ?6, "
        "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
    bindAttributes(insert, clip, clipSetId, archive, !archive.isNull());
    if (stagedArchive != 0)
        insert.bind(24, stagedArchive);
    else
        insert.bindNull(24);
    if (!ran(insert, error))
        return 0;
    const qint64 id = connection.lastInsertId();
    // A staged archive already lies under this id and its size went in with the row, so nothing
    // more is written for it.
    if (stagedArchive == 0 && !archive.isNull() && !writeArchive(connection, id, archive, error))
        return 0;
    return id;
}

bool ClipRows::updateClip(StoreConnection& connection, const Clip& clip, QString* error)
{
    StoreStatement update = connection.prepare(
        "UPDATE clips SET clipset_id = ?1, sync_status = ?2, app_name = ?3, category = ?4, "
        "clip_text = ?5, created_date = ?6, drag_sort_order = ?7, hash_key = ?8, "
        "is_system_clip = ?9, os_type = ?10, tags = ?11, title = ?12, type = ?13, "
        "updated_date = ?14, record_name = ?15, trigger_title = ?16, trigger_text = ?17, "
        "trigger_key = ?18, trigger_format = ?19, trigger_status = ?20, trigger_space = ?21, "
        "app_url = ?22 WHERE id = ?24");
    // Parameter 23 is bound to NULL but does not occur in the UPDATE, so archive_size keeps its
    // value; changing it is left to writeArchive.
    bindAttributes(update, clip, clip.m_clipSetId, {}, false);
    update.bind(24, clip.m_id);
    return ran(update, error);
}

bool ClipRows::writeArchive(StoreConnection& connection, qint64 clipId, const QByteArray& archive,
                            QString* error)
{
    // The thumbnail must go even when the new archive is as long as the old one: readers match
    // thumbnails by size, so a 5000-byte picture replaced by another of 5000 bytes would still
    // show the old image.
    StoreStatement thumbnail = connection.prepare("DELETE FROM clip_thumbnails WHERE clip_id = ?1");
    if (!thumbnail.bind(1, clipId).run()) {
        *error = thumbnail.error();
        return false;
    }
    if (archive.isNull()) {
        StoreStatement remove = connection.prepare("DELETE FROM clip_archives WHERE clip_id = ?1");
        StoreStatement size = connection.prepare("UPDATE clips SET archive_size = NULL "
                                                 "WHERE id = ?1");
        if (!remove.bind(1, clipId).run() || !size.bind(1, clipId).run()) {
            *error = remove.failed() ? remove.error() : size.error();
            return false;
        }
        return true;
    }
    StoreStatement write =
        connection.prepare("INSERT INTO clip_archives (clip_id, archive) VALUES (?1, ?2) "
                           "ON CONFLICT(clip_id) DO UPDATE SET archive = excluded.archive");
    // archive_size must follow the stored bytes, since readClip takes presence and size from it
    // and the thumbnail join compares against it.
    StoreStatement size = connection.prepare("UPDATE clips SET archive_size = ?2 WHERE id = ?1");
    if (!write.bind(1, clipId).bind(2, archive).run() ||
        !size.bind(1, clipId).bind(2, qint64(archive.size())).run()) {
        *error = write.failed() ? write.error() : size.error();
        return false;
    }
    return true;
}

// archiveSize belongs to the archive the thumbnail was made from, which may have been replaced
// since. A thumbnail kept with 5000 for an archive that now has 6000 bytes fails the join, so the
// clip reads as having none.
bool ClipRows::writeThumbnail(StoreConnection& connection, qint64 clipId, qint64 archiveSize,
                              const ClipThumbnail& thumbnail, QString* error)
{
    StoreStatement write = connection.prepare(
        "INSERT OR REPLACE INTO clip_thumbnails (clip_id, archive_size, picture_width, "
        "picture_height, picture_type, picture_address, image) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    write.bind(1, clipId).bind(2, archiveSize);
    if (thumbnail.showsPicture() && !thumbnail.pictureSize.isEmpty()) {
        write.bind(3, qint64(thumbnail.pictureSize.width()))
            .bind(4, qint64(thumbnail.pictureSize.height()))
            .bind(5, thumbnail.pictureType)
            .bind(6, thumbnail.address)
            .bind(7, thumbnail.image);
    } else {
        // A row with a zero size records that the data show no picture. Without any row,
        // clipsAwaitingThumbnails could offer the same clip again and again.
        write.bind(3, qint64(0)).bind(4, qint64(0));
        write.bindNull(5);
        write.bindNull(6);
        write.bindNull(7);
    }
    return ran(write, error);
}

bool ClipRows::deleteClip(StoreConnection& connection, qint64 clipId, QString* error)
{
    // An id with no row still counts as success, since a DELETE that matches nothing is no error.
    StoreStatement remove = connection.prepare("DELETE FROM clips WHERE id = ?1");
    remove.bind(1, clipId);
    return ran(remove, error);
}

qint64 ClipRows::insertClipSet(StoreConnection& connection, const ClipSet& clipSet, QString* error)
{
    StoreStatement insert = connection.prepare(
        "INSERT INTO clipsets (name, created_date, updated_date, sync_status, record_name) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    bindClipSetAttributes(insert, clipSet);
    return ran(insert, error) ? connection.lastInsertId() : 0;
}

bool ClipRows::updateClipSet(StoreConnection& connection, const ClipSet& clipSet, QString* error)
{
    StoreStatement update = connection.prepare(
        "UPDATE clipsets SET name = ?1, created_date = ?2, updated_date = ?3, sync_status = ?4, "
        "record_name = ?5 WHERE id = ?6");
    bindClipSetAttributes(update, clipSet);
    update.bind(6, clipSet.id());
    return ran(update, error);
}

bool ClipRows::deleteClipSet(StoreConnection& connection, qint64 clipSetId, QString* error)
{
    StoreStatement remove = connection.prepare("DELETE FROM clipsets WHERE id = ?1");
    remove.bind(1, clipSetId);
    return ran(remove, error);
}

void ClipRows::setIdentity(Clip& clip, qint64 id, qint64 clipSetId, const QString& setName)
{
    clip.m_id = id;
    clip.m_clipSetId = clipSetId;
    clip.m_clipSetName = setName;
}

void ClipRows::setIdentity(ClipSet& clipSet, qint64 id)
{
    clipSet.m_id = id;
}

void ClipRows::setArchive(Clip& clip, const QByteArray& archive)
{
    clip.m_hasArchive = !archive.isNull();
    clip.m_archiveSize = archive.size();
    clip.m_archive = archive;
    // What was known of the picture belonged to the data before.
    clip.m_pictureState = Clip::PictureState::unknown;
    clip.m_pictureSize = QSize();
    clip.m_pictureType.clear();
    clip.m_pictureAddress.clear();
    clip.m_thumbnail.reset();
}

void ClipRows::setThumbnail(Clip& clip, const ClipThumbnail& thumbnail)
{
    // The same test as in writeThumbnail, so the clip in memory agrees with what readClip would
    // make of the stored row.
    const bool picture = thumbnail.showsPicture() && !thumbnail.pictureSize.isEmpty();
    clip.m_pictureState = picture ? Clip::PictureState::picture : Clip::PictureState::none;
    clip.m_pictureSize = picture ? thumbnail.pictureSize : QSize();
    clip.m_pictureType = picture ? thumbnail.pictureType : QString();
    clip.m_pictureAddress = picture ? thumbnail.address : QString();
    clip.m_thumbnail = picture ? thumbnail.image : QByteArray();
}

void ClipRows::setInserted(Clip& clip, qint64 id, const ClipSet& set, const QByteArray& archive)
{
    setIdentity(clip, id, set.id(), set.name);
    setArchive(clip, archive);
}

void ClipRows::leaveDataInStore(Clip& clip, const std::shared_ptr<StoreConnection>& source)
{
    // Drops the bytes but keeps m_hasArchive and m_archiveSize, so the clip still knows it has
    // data. The archive must already be in the store behind source, as the copy held here is gone
    // afterwards.
    clip.m_archive.reset();
    clip.m_damageReported = false;
    clip.m_source = source;
}
