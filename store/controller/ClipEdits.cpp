// Changing stored clips: triggers, content, manual order, moves between
// clip sets, and the clips the user creates in the clip list.

#include "store/controller/ClipStore.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreEvents.h"
#include "store/controller/StoreSync.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

// ---------------------------------------------------------------------------
// Writing one changed clip

bool ClipStore::writeClip(const Clip& clip, const QByteArray* archive, const QString& failureLine,
                          bool withError)
{
    // Writes the row and, when archive is given, its data in one change, so the two can't get out
    // of step. A null archive leaves the stored data alone. Callers update the sync cache and send
    // signals only after true.
    StoreConnection* connection = db("write clip");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    QString error;
    if (change.isOpen()) {
        // The archive is written only if the row update succeeded; either failure marks the change
        // failed, and commit() then reports it.
        if (!ClipRows::updateClip(*connection, clip, &error) ||
            (archive && !ClipRows::writeArchive(*connection, clip.id(), *archive, &error)))
            change.fail(error);
    }
    if (!change.commit()) {
        // withError only decides whether the reason is added to the log line; the result is false
        // either way.
        qWarning().noquote() << (withError ? failureLine + change.error() : failureLine);
        return false;
    }
    return true;
}

std::optional<Clip> ClipStore::lookUp(qint64 clipId)
{
    // A failed query is logged here and gives no clip, so callers treat it like a clip that isn't
    // there and stop.
    QString error;
    std::optional<Clip> found = findClip(clipId, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
    return found;
}

std::optional<Clip> ClipStore::lookUp(const QDateTime& createdDate, const QString& clipSetName)
{
    QString error;
    std::optional<Clip> found = findClipByDate(createdDate, clipSetName, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
    return found;
}

// ---------------------------------------------------------------------------
// Triggers

void ClipStore::updateClipTrigger(qint64 clipId, const QString& title, const QString& trigger,
                                  bool status, bool format, bool space)
{
    std::optional<Clip> clip = lookUp(clipId);
    if (!clip)
        return;
    // The edit is made on a copy. If writing fails, neither the sync cache nor the menu hears of
    // it.
    clip->triggerTitle = title;
    clip->trigger = trigger;
    clip->triggerStatus = status;
    clip->triggerSpace = space;
    clip->triggerFormat = format;
    // A volatile clip has no row to update: the edited copy replaces the one in memory, and the
    // sync cache is not told.
    if (clip->isVolatile()) {
        m_volatileClip = clip;
    } else {
        if (!writeClip(*clip, nullptr, QStringLiteral("Error in updating clip trigger preferences"),
                       false))
            return;
        if (ClipSetSyncCache* cache = syncCache())
            cache->updateClipContent(*clip);
    }
    Q_EMIT m_events.menuContentChanged();
}

void ClipStore::updateClipTrigger(const QDateTime& createdDate, const QString& title,
                                  const QString& trigger, bool status, bool format, bool space)
{
    // The date only finds the clip; the overload taking an id does the work, so both ways follow
    // the same rules.
    if (const std::optional<Clip> clip = lookUp(createdDate, QString()))
        updateClipTrigger(clip->id(), title, trigger, status, format, space);
}

// ---------------------------------------------------------------------------
// Content

void ClipStore::updateClipContent(qint64 clipId, const ClipDictionary& dictionary,
                                  const QString& clipText)
{
    std::optional<Clip> clip = lookUp(clipId);
    if (!clip)
        return;
    // Set on the copy only; replaceClipContent() stores it together with the new data.
    clip->clipText = clipText;
    replaceClipContent(*clip, dictionary);
}

void ClipStore::updateClipContent(const QDateTime& createdDate, const ClipDictionary& dictionary,
                                  const QString& clipText)
{
    if (const std::optional<Clip> clip = lookUp(createdDate, QString()))
        updateClipContent(clip->id(), dictionary, clipText);
}

void ClipStore::updateClipData(const ClipViewData& view)
{
    // Checked first because clipDict is dereferenced at the end. The clip's stored text is kept,
    // since only the data is replaced here.
    if (!view.clipDict) {
        qWarning() << "Error in updating clip: the edited clip has no data";
        return;
    }
    std::optional<Clip> clip;
    // An id of 0 means the view carries no id, and the creation date identifies the clip instead.
    if (view.clipId != 0)
        clip = lookUp(view.clipId);
    else
        clip = lookUp(view.createdDate, QString());
    if (!clip)
        return;
    replaceClipContent(*clip, *view.clipDict);
}

void ClipStore::replaceClipContent(Clip& clip, const ClipDictionary& dictionary)
{
    // The hash follows the content, so lookups by hash and the duplicate
    // test see the edited clip as it is now.
    const QByteArray archive = ClipArchive::archive(dictionary);
    clip.updatedDate = QDateTime::currentDateTimeUtc();
    clip.hashKey = ClipHash::clipboardHash(dictionary);
    // The clip itself must carry the new archive, because this object becomes the volatile clip or
    // goes to the sync cache. writeClip() gets the same bytes separately for the file.
    ClipRows::setArchive(clip, archive);
    if (clip.isVolatile()) {
        m_volatileClip = clip;
    } else {
        if (!writeClip(clip, &archive, QStringLiteral("Error in updating clip"), false))
            return;
        if (ClipSetSyncCache* cache = syncCache())
            cache->updateClipContent(clip);
    }
    postClipsChanged(true);
}

// ---------------------------------------------------------------------------
// Manual order

void ClipStore::updateDragSortOrder(qint64 clipId, const QDateTime& order)
{
    std::optional<Clip> clip = lookUp(clipId);
    if (!clip)
        return;
    // Only the sort date changes, so no archive is passed and updatedDate stays as it was.
    clip->dragSortOrder = order;
    if (clip->isVolatile())
        m_volatileClip = clip;
    else if (!writeClip(*clip, nullptr, QStringLiteral("Error cannot update clip drag order"),
                        false))
        return;
    Q_EMIT m_events.menuContentChanged();
}

void ClipStore::updateDragSortOrder(const QDateTime& createdDate, const QDateTime& order,
                                    const QString& clipSetName)
{
    QString error;
    // Calls findClipByDate() directly, as lookUp() would log its own line for a failed query.
    const std::optional<Clip> clip = findClipByDate(createdDate, clipSetName, &error);
    if (!error.isEmpty()) {
        qWarning() << "Error cannot feth existing clipset";
        return;
    }
    if (clip)
        updateDragSortOrder(clip->id(), order);
}

// ---------------------------------------------------------------------------
// Moves

void ClipStore::moveClip(qint64 clipId, const QString& targetClipSet)
{
    const QString failure = QStringLiteral("Error cannot move the clip to the clipset: ");
    QString error;
    // The target is resolved before the clip is touched, so an unknown set name ends the move with
    // nothing changed.
    const std::optional<ClipSet> target = firstClipSetNamed(targetClipSet, &error);
    if (!error.isEmpty()) {
        qWarning().noquote() << failure + error;
        return;
    }
    if (!target)
        return;
    std::optional<Clip> clip = findClip(clipId, &error);
    if (!error.isEmpty()) {
        qWarning().noquote() << failure + error;
        return;
    }
    if (!clip)
        return;
    // Both are read before the lines below overwrite them: the sync cache needs the old set name
    // and whether the clip was the system clip.
    const QString sourceName = clip->clipSetName();
    const bool wasMarked = clip->isSystemClip;
    // A moved clip is no longer the system clip, and its new set is
    // recorded for sync.
    clip->isSystemClip = false;
    clip->type = target->name;
    clip->syncStatus = false;
    StoreConnection* connection = db("moveClip");
    if (!connection)
        return;
    // The id is kept and only the set changes. For a volatile clip this id is provisional until
    // the insert below gives it a real one.
    ClipRows::setIdentity(*clip, clip->id(), target->id(), target->name);
    if (clip->isVolatile()) {
        // The user chose to keep this copy: it is stored in the target set.
        StoreChange change(*connection, m_settings);
        // An id of 0 stands for no row, whether the change didn't open or the insert failed; the
        // change is then marked failed.
        const qint64 id = change.isOpen() ? ClipRows::insertClip(*connection, *clip, target->id(),
                                                                 clip->dataDictionary(), &error)
                                          : 0;
        if (id == 0)
            change.fail(error);
        if (!change.commit()) {
            qWarning().noquote() << failure + change.error();
            return;
        }
        // From here the clip goes by its row id. The copy in memory is dropped only after the
        // commit, so a failed move doesn't lose the clip.
        ClipRows::setIdentity(*clip, id, target->id(), target->name);
        m_volatileClip.reset();
        // The clip was in memory only until now, so the cache saves it as a new clip and has no
        // move to make.
        if (ClipSetSyncCache* cache = syncCache())
            cache->saveClip(*clip);
    } else {
        if (!writeClip(*clip, nullptr, failure, true))
            return;
        if (ClipSetSyncCache* cache = syncCache()) {
            // The cache finds the clip by creation date and old set name, not by row id.
            cache->moveClip(clip->createdDate, sourceName, target->name);
            // The move cleared the system mark, which the cache must learn separately.
            if (wasMarked)
                cache->updateSystemClip(*clip);
        }
    }
    // Open clip manager windows list the clip in its new set too.
    postClipsChanged(true);
}

void ClipStore::moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                         const QString& targetClipSet)
{
    // The source set narrows the search by date; the move itself needs only the id.
    if (const std::optional<Clip> clip = lookUp(createdDate, sourceClipSet))
        moveClip(clip->id(), targetClipSet);
}

void ClipStore::moveClipToFavorites(qint64 clipId)
{
    moveClip(clipId, QString(ClipSetName::Favorites));
}

void ClipStore::moveClipToFavorites(const QDateTime& createdDate)
{
    // By date, only a clip in History is found, while the overload taking an id moves a clip from
    // whichever set holds it.
    if (const std::optional<Clip> clip = lookUp(createdDate, QString(ClipSetName::History)))
        moveClip(clip->id(), QString(ClipSetName::Favorites));
}

// ---------------------------------------------------------------------------
// A clip made in the clip list

void ClipStore::addNewClip(const QString& clipSetName, const ClipDictionary& dictionary,
                           const QString& clipText)
{
    QString error;
    const std::optional<ClipSet> target = firstClipSetNamed(clipSetName, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Failed to fetch all clipsets: ") + error;
    // Covers both a failed query, logged just above, and a set that doesn't exist.
    if (!target)
        return;
    // Refused before a change is opened, so no row without data comes from here.
    if (dictionary.isEmpty()) {
        qWarning() << "Error a clip without data is not stored";
        return;
    }
    Clip clip;
    // One date serves all three fields, so a new clip's manual position starts out equal to its
    // creation date.
    clip.createdDate = freshDate();
    clip.dragSortOrder = clip.createdDate;
    clip.updatedDate = clip.createdDate;
    clip.syncStatus = false;
    clip.triggerStatus = false;
    clip.triggerSpace = true;
    clip.triggerFormat = false;
    clip.osType = 1;
    clip.type = clipSetName;
    // The kind is fixed to text; the dictionary is not examined for it.
    clip.category = QString(ClipKind::Text);
    clip.isSystemClip = false;
    // The same hash as in replaceClipContent(), so lookups by hash treat created and edited clips
    // alike.
    clip.hashKey = ClipHash::clipboardHash(dictionary);
    clip.appName = QStringLiteral("Tessarine");
    clip.appURL = QStringLiteral("");
    clip.clipText = clipText;
    StoreConnection* connection = db("addNewClip");
    if (!connection)
        return;
    StoreChange change(*connection, m_settings);
    const QByteArray archive = ClipArchive::archive(dictionary);
    // As in moveClip(), 0 means nothing was inserted and fails the change.
    const qint64 id = change.isOpen()
                          ? ClipRows::insertClip(*connection, clip, target->id(), archive, &error)
                          : 0;
    if (id == 0)
        change.fail(error);
    if (!change.commit()) {
        qWarning() << "Error";
        return;
    }
    // Gives the local clip its id, set and data once the row is committed, so that the cache
    // receives a complete clip.
    ClipRows::setInserted(clip, id, *target, archive);
    if (ClipSetSyncCache* cache = syncCache())
        cache->saveClip(clip);
    Q_EMIT m_events.menuContentChanged();
}
