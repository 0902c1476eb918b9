#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QByteArray>
#include <QString>

#include <memory>

class StoreConnection;
class StoreStatement;

// The SELECT that every clip query starts with: the clip's columns in the
// order ClipRows::readClip() reads them, the name of its clip set, and what
// the thumbnail of its current archive tells of its picture (not the image).
#define TESS_CLIP_SELECT                                                                           \
    "SELECT c.id, c.clipset_id, s.name, c.sync_status, c.app_name, c.category, c.clip_text, "      \
    "c.created_date, c.drag_sort_order, c.hash_key, c.is_system_clip, c.os_type, c.tags, "         \
    "c.title, c.type, c.updated_date, c.record_name, c.trigger_title, c.trigger_text, "            \
    "c.trigger_format, c.trigger_status, c.trigger_space, c.app_url, c.archive_size, "             \
    "t.clip_id, t.picture_width, t.picture_height, t.picture_type, t.picture_address "             \
    "FROM clips c LEFT JOIN clipsets s ON s.id = c.clipset_id "                                    \
    "LEFT JOIN clip_thumbnails t ON t.clip_id = c.id AND t.archive_size IS c.archive_size "

#define TESS_CLIPSET_SELECT                                                                        \
    "SELECT id, name, created_date, updated_date, sync_status, record_name FROM clipsets "

// Turns rows into Clip and ClipSet objects and back. Values of the
// wrong type in a row (a damaged or hand-edited file) read as absent, with
// one console line naming the row.
class ClipRows {
public:
    static Clip readClip(StoreStatement& statement, const std::shared_ptr<StoreConnection>& source);
    static ClipSet readClipSet(StoreStatement& statement);

    // Inserts the clip into the given clip set (0: none) with its archive
    // (a null archive: none); returns the new id, 0 on failure. A new clip
    // is numbered above every clip and every archive (one staged for a clip
    // still to come holds its number). With stagedArchive, the id under
    // which `archive` was staged (StagedArchives), the clip takes that id
    // and the archive as it is, without writing it again; when no such
    // archive waits there, the clip is inserted as without it.
    static qint64 insertClip(StoreConnection& connection, const Clip& clip, qint64 clipSetId,
                             const QByteArray& archive, QString* error, qint64 stagedArchive = 0);
    // Writes every attribute and the clip set of a stored clip back.
    static bool updateClip(StoreConnection& connection, const Clip& clip, QString* error);
    // Replaces the archive of a stored clip (a null archive removes it);
    // its thumbnail goes with the old archive.
    static bool writeArchive(StoreConnection& connection, qint64 clipId, const QByteArray& archive,
                             QString* error);
    // Keeps the thumbnail made from the clip's archive of that size.
    static bool writeThumbnail(StoreConnection& connection, qint64 clipId, qint64 archiveSize,
                               const ClipThumbnail& thumbnail, QString* error);
    static bool deleteClip(StoreConnection& connection, qint64 clipId, QString* error);

    static qint64 insertClipSet(StoreConnection& connection, const ClipSet& clipSet,
                                QString* error);
    static bool updateClipSet(StoreConnection& connection, const ClipSet& clipSet, QString* error);
    static bool deleteClipSet(StoreConnection& connection, qint64 clipSetId, QString* error);

    // Gives a clip read elsewhere (or made in memory) the identity of a row.
    static void setIdentity(Clip& clip, qint64 id, qint64 clipSetId, const QString& setName);
    static void setIdentity(ClipSet& clipSet, qint64 id);
    static void setArchive(Clip& clip, const QByteArray& archive);
    // Gives a clip in memory the thumbnail made from its data.
    static void setThumbnail(Clip& clip, const ClipThumbnail& thumbnail);
    // Gives a clip just inserted into the set the identity of its new row and
    // the archive it went in with (what sync uploads of it is read from that).
    static void setInserted(Clip& clip, qint64 id, const ClipSet& set, const QByteArray& archive);
    // Lets a stored clip go without the data it holds in memory: it reads
    // them from `source` when asked, as a clip read from the store does, and
    // is listed by its thumbnail as such a clip is.
    static void leaveDataInStore(Clip& clip, const std::shared_ptr<StoreConnection>& source);
};
