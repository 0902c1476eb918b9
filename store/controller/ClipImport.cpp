// One clip read from a clip file (a backup, an export, a dropped folder or
// the previous generation's records) into the clip set chosen for the import.

#include "store/controller/ClipStore.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreEvents.h"
#include "store/controller/StoreSync.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

namespace {

// A value of the file: present with the expected type, present with another
// type, or missing.
enum class Presence { Missing, WrongType, Present };

// Writes *value only when the result is Present. Callers that ignore the result therefore keep
// whatever the field held before, which for a new clip is its default.
Presence stringIn(const QVariantMap& dictionary, const QString& key, QString* value)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend())
        return Presence::Missing;
    // The type must match exactly, with no conversion: a number 5 stored under "title" is
    // WrongType, not the text "5".
    if (found->typeId() != QMetaType::QString)
        return Presence::WrongType;
    *value = found->toString();
    return Presence::Present;
}

// A date value that isn't valid counts as WrongType, not Missing. The difference matters to
// importClip, which fills in a substitute date only for Missing.
Presence dateIn(const QVariantMap& dictionary, const QString& key, QDateTime* value)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend())
        return Presence::Missing;
    if (found->typeId() != QMetaType::QDateTime || !found->toDateTime().isValid())
        return Presence::WrongType;
    *value = found->toDateTime();
    return Presence::Present;
}

// Unlike stringIn and dateIn this merges missing and wrongly typed into one empty result, so
// value_or covers both.
std::optional<qint64> numberIn(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend())
        return std::nullopt;
    switch (found->typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return found->toLongLong();
    default:
        return std::nullopt;
    }
}

bool boolIn(const QVariantMap& dictionary, const QString& key, bool fallback)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend())
        return fallback;
    // Whole numbers are accepted as well, so 1 reads as true and 0 as false. Another type, such as
    // the text "true", gives the fallback.
    switch (found->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return found->toBool();
    default:
        return fallback;
    }
}

// A string whose absence in the file stores "" and whose wrong type stores
// nothing.
QString stringOrEmpty(const QVariantMap& dictionary, const QString& key)
{
    // The two results differ once stored: a null string is bound as NULL, an empty one as an empty
    // text.
    QString value;
    switch (stringIn(dictionary, key, &value)) {
    case Presence::Missing:
        return QStringLiteral("");
    case Presence::WrongType:
        return QString();
    case Presence::Present:
        break;
    }
    return value;
}

} // namespace

// Works on the dictionary alone and touches neither the store nor the settings, which lets it run
// away from the GUI thread. Each early return sets a problem text and leaves the hash uncomputed,
// so importClip must ask ok() before it uses the hash.
CheckedClipFile CheckedClipFile::check(const QVariantMap& dictionary)
{
    CheckedClipFile checked;
    checked.dictionary = dictionary;
    // Only a clip with readable data enters the store; its hash is computed
    // afresh from that data (a file's own "hashKey" may be stale or forged).
    const QVariant archiveValue = dictionary.value(QStringLiteral("dataDictionary"));
    if (archiveValue.typeId() != QMetaType::QByteArray) {
        checked.problem = QStringLiteral("it has no data dictionary");
        return checked;
    }
    const ClipArchive::Decoded decoded = ClipArchive::unarchive(archiveValue.toByteArray());
    if (decoded.damaged()) {
        checked.problem =
            QStringLiteral("its data dictionary can't be read (%1)").arg(decoded.error);
        return checked;
    }
    if (!decoded.dictionary || decoded.dictionary->isEmpty()) {
        checked.problem = QStringLiteral("its data dictionary holds no data");
        return checked;
    }
    checked.hash = ClipHash::clipboardHash(*decoded.dictionary);
    return checked;
}

bool ClipStore::importClip(const QVariantMap& dictionary, QString* refusal)
{
    return importClip(CheckedClipFile::check(dictionary), refusal);
}

bool ClipStore::importClip(const CheckedClipFile& checked, QString* refusal)
{
    // Lets each guard below leave with a single return: it passes the reason on if the caller
    // wants one and yields false. On success the caller's string is left untouched.
    auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    const QVariantMap& dictionary = checked.dictionary;
    StoreConnection* connection = db("importClip");
    if (!connection)
        return refuse(QStringLiteral("the store can't be written"));
    // The target set must still exist.
    std::optional<ClipSet> target;
    if (m_importedClipSet) {
        // The chosen set is a copy kept from earlier, so the sets are read again. The fresh copy
        // is the one used from here on, including its name for clip.type.
        auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
        if (!clipSets)
            return refuse(QStringLiteral("the clip sets can't be read"));
        for (const ClipSet& candidate : *clipSets) {
            if (candidate.id() == m_importedClipSet->id())
                target = candidate;
        }
    }
    // Reached both when no set was chosen and when the chosen one has been deleted since.
    if (!target) {
        qWarning() << "Error no clip set is selected for the import; the clip is not imported";
        return refuse(QStringLiteral("its clip set no longer exists"));
    }
    if (!checked.ok()) {
        qWarning().noquote() << QStringLiteral("Error the clip is not imported: ") +
                                    checked.problem;
        return refuse(checked.problem);
    }
    // The file's bytes are stored as they are, not encoded again. They are the same bytes that
    // check() decoded and hashed.
    const QByteArray archive = dictionary.value(QStringLiteral("dataDictionary")).toByteArray();
    const qint64 hash = checked.hash;

    // The limit is tested before anything is removed.
    const int count = clipsCount(*target) -
                      (m_volatileClip && m_volatileClip->clipSetId() == target->id() ? 1 : 0);
    // A limit of 0 means no limit; an import never turns it into one.
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipsLimit);
    const bool limited = limit > 0;
    // The count leaves out the clip kept in memory, which clipsCount adds: 499 rows plus that clip
    // give 499 here and pass, while 500 rows are refused. A full set is refused even if a
    // duplicate could have made room, and a lower limit such as 200 is first raised to the cap.
    if (count >= kMaxClipsPerSetOnImport) {
        if (limited && limit < kMaxClipsPerSetOnImport) {
            m_settings.setInteger(DefaultsKey::ClipsLimit, kMaxClipsPerSetOnImport);
            m_settings.synchronize();
        }
        return refuse(
            QStringLiteral("its clip set already holds %1 clips").arg(kMaxClipsPerSetOnImport));
    }

    // Opened only after the last early refusal, so none of the returns above leaves a change
    // pending.
    StoreChange change(*connection, m_settings);
    int countAfter = count;
    // The removal belongs to the same change as the insertion below, so replacing a clip is one
    // step. Just the oldest clip with this hash goes, even if there are more, and countAfter falls
    // only if it was really removed.
    if (m_settings.boolForKey(DefaultsKey::DeleteDuplicateClips) && count > 0) {
        if (const std::optional<Clip> duplicate = oldestClipWithHash(*target, hash, &change)) {
            if (removeClip(change, *duplicate, Removal::capture))
                --countAfter;
        }
    }

    Clip clip;
    clip.osType = numberIn(dictionary, QStringLiteral("osType")).value_or(1);
    stringIn(dictionary, QStringLiteral("title"), &clip.title);
    stringIn(dictionary, QStringLiteral("tags"), &clip.tags);
    Presence created = Presence::Missing;
    // Mere presence of "createdDate" decides which key is read. If it is there with a wrong type,
    // "creationDate" isn't tried and the clip gets no substitute date either.
    if (dictionary.contains(QStringLiteral("createdDate")))
        created = dateIn(dictionary, QStringLiteral("createdDate"), &clip.createdDate);
    else
        created = dateIn(dictionary, QStringLiteral("creationDate"), &clip.createdDate);
    if (created == Presence::Missing)
        clip.createdDate = freshDate();
    // The creation date has to be settled first, because this date and the manual order below both
    // fall back to it.
    if (dateIn(dictionary, QStringLiteral("updatedDate"), &clip.updatedDate) == Presence::Missing)
        clip.updatedDate = clip.createdDate;
    if (dateIn(dictionary, QStringLiteral("dragSortOrder"), &clip.dragSortOrder) ==
        Presence::Missing)
        clip.dragSortOrder = clip.createdDate;
    stringIn(dictionary, QStringLiteral("category"), &clip.category);
    // The type comes from the target set's name; a type in the file is ignored, as are its system
    // mark and sync status.
    clip.type = target->name;
    clip.clipText = stringOrEmpty(dictionary, QStringLiteral("clipText"));
    clip.isSystemClip = false;
    clip.hashKey = hash;
    stringIn(dictionary, QStringLiteral("appName"), &clip.appName);
    clip.appURL = stringOrEmpty(dictionary, QStringLiteral("appURL"));
    clip.syncStatus = false;
    clip.triggerTitle = stringOrEmpty(dictionary, QStringLiteral("triggerTitle"));
    clip.trigger = stringOrEmpty(dictionary, QStringLiteral("trigger"));
    // Without a "status" in the file the trigger text is kept but switched off, so the imported
    // clip doesn't expand until someone turns it on.
    clip.triggerStatus = boolIn(dictionary, QStringLiteral("status"), false);
    clip.triggerSpace = boolIn(dictionary, QStringLiteral("space"), true);
    clip.triggerFormat = boolIn(dictionary, QStringLiteral("format"), false);

    QString error;
    // An id of 0 stands for a skipped insertion as well as a failed one. Both mark the change as
    // failed below, so an import that stored nothing can't be reported as a success.
    const qint64 id = change.failed() || !change.isOpen()
                          ? 0
                          : ClipRows::insertClip(*connection, clip, target->id(), archive, &error);
    if (id == 0)
        change.fail(error);
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error ") + change.error();
        return refuse(QStringLiteral("the store could not save it (%1)").arg(change.error()));
    }
    // Makes room once the set reaches the limit, and only after the commit, so a failed import
    // leaves the limit alone. With a limit of 100 and 99 clips, 99 + 1 reaches it and the limit
    // becomes 150; 480 becomes 500, not 530. It can't lower a limit above 500, since countAfter +
    // 1 is at most 500 here.
    if (limited && countAfter + 1 >= limit) {
        m_settings.setInteger(DefaultsKey::ClipsLimit,
                              std::min<qint64>(limit + 50, kMaxClipsPerSetOnImport));
        m_settings.synchronize();
    }
    ClipRows::setInserted(clip, id, *target, archive);
    // Sent after the commit, so a listener that reads the store again finds the new clip.
    Q_EMIT m_events.menuContentChanged();
    if (ClipSetSyncCache* cache = syncCache())
        cache->saveClip(clip);
    return true;
}
