// Reading clips: the clips of a set, every clip, the trigger lookup, the
// system clip (clip 0 of "History") and the clip an announcement concerns.

#include "store/controller/ClipStore.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "store/controller/StoreChange.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QDebug>

#include <algorithm>

namespace {

// The three statements share one parameter layout (?1 set, ?2 limit, ?3 offset), so callers bind
// them alike whatever the order. SQLite reads a limit of -1 as no limit. The id settles ties
// between equal dates, which keeps pages stable from one call to the next.
const char* orderedClipsOfSet(ClipOrder order)
{
    switch (order) {
    case ClipOrder::newestFirst:
        return TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 ORDER BY c.created_date DESC, c.id DESC "
                                "LIMIT ?2 OFFSET ?3";
    // SQLite sorts NULL before other values in rising order, so "IS NULL" comes first as a sort
    // key to move undated clips to the end. The falling order above puts them last by itself.
    case ClipOrder::oldestFirst:
        return TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 "
                                "ORDER BY c.created_date IS NULL, c.created_date, c.id "
                                "LIMIT ?2 OFFSET ?3";
    case ClipOrder::storeOrder:
        break;
    }
    return TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 ORDER BY c.id LIMIT ?2 OFFSET ?3";
}

// Must agree with the ORDER BY of orderedClipsOfSet: fetchClips uses it to place the clip kept in
// memory among rows that SQLite has already sorted.
bool goesBefore(ClipOrder order, const Clip& a, const Clip& b)
{
    switch (order) {
    case ClipOrder::newestFirst:
        return newestFirst(a, b);
    case ClipOrder::oldestFirst:
        return oldestFirst(a, b);
    case ClipOrder::storeOrder:
        break;
    }
    return false; // the clip kept in memory is the last one made
}

} // namespace

// ---------------------------------------------------------------------------
// Clips of a set

std::vector<Clip> ClipStore::cliplist(const ClipSet& clipSet, ClipOrder order)
{
    return fetchClips(clipSet, order, -1, 0);
}

// A negative limit returns everything from the offset on. An unstored set and a failed query both
// give an empty list, the failure with a warning in the log, so callers can't tell them apart by
// the result.
std::vector<Clip> ClipStore::fetchClips(const ClipSet& clipSet, ClipOrder order, int limit,
                                        int offset)
{
    if (!clipSet.isStored())
        return {};
    // SQLite would take a negative offset as 0, but the iterator arithmetic of the merged page
    // below would step in front of the list.
    offset = std::max(offset, 0);
    const bool withVolatile = m_volatileClip && m_volatileClip->clipSetId() == clipSet.id();
    QString error;
    std::optional<std::vector<Clip>> clips;
    if (!withVolatile) {
        clips = selectClips(
            orderedClipsOfSet(order),
            [&](StoreStatement& s) {
                s.bind(1, clipSet.id()).bind(2, qint64(limit)).bind(3, offset);
            },
            &error);
    } else {
        // Merge the clip kept in memory into the page at its place.
        std::optional<std::vector<Clip>> all = selectClips(
            orderedClipsOfSet(order),
            [&](StoreStatement& s) { s.bind(1, clipSet.id()).bind(2, -1).bind(3, 0); }, &error);
        // The whole set was read because the clip in memory shifts the rows behind it. If it sorts
        // first, the page with offset 10 and limit 10 holds the stored rows 9 to 18, counted from
        // 0.
        if (all) {
            // Finds the first stored clip that belongs after the one in memory. In store order
            // nothing matches, so the clip is appended.
            auto place = std::find_if(all->begin(), all->end(), [&](const Clip& stored) {
                return goesBefore(order, *m_volatileClip, stored);
            });
            all->insert(place, *m_volatileClip);
            // Both ends are clamped to the list. Of 30 merged clips, offset 28 with limit 10 gives
            // the last two, and offset 40 gives an empty page.
            const auto first = all->begin() + std::min<qsizetype>(offset, qsizetype(all->size()));
            const auto last =
                limit < 0 ? all->end() : first + std::min<qsizetype>(limit, all->end() - first);
            clips = std::vector<Clip>(first, last);
        }
    }
    // A failed read in either branch ends up here, since the merge leaves clips unset when its own
    // query fails.
    if (!clips) {
        qWarning().noquote()
            << QStringLiteral("Failed to fetch the clips of %1: %2").arg(clipSet.name, error);
        return {};
    }
    return *clips;
}

// Continues the newest-first order from the position of a clip instead of a row count, so clips
// added or removed between two calls neither repeat nor skip others. Only the date and id of
// `last` are used; the row itself may be gone by now. With `last` at noon and id 7, the next page
// may hold noon with id 6, earlier dates and undated clips, but not noon with id 8.
std::vector<Clip> ClipStore::fetchClipsAfter(const ClipSet& clipSet, const Clip& last, int limit)
{
    if (!clipSet.isStored())
        return {};
    // Clips without a date come last, in falling id order.
    const char* sql = last.createdDate.isValid() ? TESS_CLIP_SELECT
                          "WHERE c.clipset_id = ?1 AND "
                          "((c.created_date, c.id) < (?2, ?3) OR c.created_date IS NULL) "
                          "ORDER BY c.created_date DESC, c.id DESC LIMIT ?4"
                                                 : TESS_CLIP_SELECT
                          "WHERE c.clipset_id = ?1 AND c.created_date IS NULL AND c.id < ?3 "
                          "ORDER BY c.id DESC LIMIT ?4";
    QString error;
    std::optional<std::vector<Clip>> clips = selectClips(
        sql,
        [&](StoreStatement& s) {
            // The statement for an undated `last` doesn't mention ?2. Binding it is still valid,
            // because the parameters of that statement run up to ?4.
            s.bind(1, clipSet.id())
                .bind(2, last.createdDate)
                .bind(3, last.id())
                .bind(4, qint64(limit));
        },
        &error);
    if (!clips) {
        qWarning().noquote()
            << QStringLiteral("Failed to fetch the clips of %1: %2").arg(clipSet.name, error);
        return {};
    }
    // The clip kept in memory is the newest; it follows `last` only when
    // `last` is newer still.
    if (m_volatileClip && m_volatileClip->clipSetId() == clipSet.id() &&
        m_volatileClip->id() != last.id() && newestFirst(last, *m_volatileClip)) {
        // Reached only if `last` isn't the clip in memory itself, which would otherwise be handed
        // out twice.
        auto place = std::find_if(clips->begin(), clips->end(), [&](const Clip& stored) {
            return newestFirst(*m_volatileClip, stored);
        });
        clips->insert(place, *m_volatileClip);
        // The insertion can make the page one clip too long. The clip cut off isn't lost: it sorts
        // after the new last clip, so the next call returns it. This holds even if it is the clip
        // from memory.
        if (limit >= 0 && qsizetype(clips->size()) > limit)
            clips->pop_back();
    }
    return *clips;
}

// Counts the stored rows plus the clip kept in memory if it belongs to this set. Callers that need
// rows alone, such as importClip, have to subtract it again. A failure also gives 0.
int ClipStore::clipsCount(const ClipSet& clipSet)
{
    StoreConnection* connection = db("clipsCount");
    if (!connection || !clipSet.isStored())
        return 0;
    StoreStatement count = connection->prepare("SELECT count(*) FROM clips WHERE clipset_id = ?1");
    count.bind(1, clipSet.id());
    // count(*) yields a row even for an empty set, so getting no row means the query failed.
    if (!count.next()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + count.error();
        return 0;
    }
    const bool withVolatile = m_volatileClip && m_volatileClip->clipSetId() == clipSet.id();
    return int(count.integer(0)) + (withVolatile ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Every clip

std::vector<Clip> ClipStore::fetchAllClips()
{
    // Returns stored rows only; the clip kept in memory is not merged in as it is for a single
    // set. The overload of clipsCount without a set counts the same way.
    QString error;
    auto clips = selectClips(TESS_CLIP_SELECT "ORDER BY c.id", {}, &error);
    if (!clips) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
        return {};
    }
    return *clips;
}

int ClipStore::clipsCount()
{
    StoreConnection* connection = db("clipsCount");
    if (!connection)
        return 0;
    StoreStatement count = connection->prepare("SELECT count(*) FROM clips");
    if (!count.next()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + count.error();
        return 0;
    }
    return int(count.integer(0));
}

// ---------------------------------------------------------------------------
// Triggers

bool ClipStore::pasteTriggerClip(const QString& typedText, int eraseCount)
{
    // Stops an empty text before the lookup, so it can't match a clip whose trigger is empty.
    if (typedText.isEmpty())
        return false;
    QString error;
    // Only switched-on triggers expand; the index on the lower-cased trigger
    // answers without a scan.
    const auto clips = selectClips(
        TESS_CLIP_SELECT "WHERE c.trigger_key = ?1 AND "
                         "c.trigger_status = 1 ORDER BY c.id LIMIT 1",
        [&](StoreStatement& s) { s.bind(1, typedText.toLower()); }, &error);
    if (!clips) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
        return false;
    }
    if (clips->empty())
        return false;
    // If several switched-on clips share the trigger, the one with the lowest id is used. Case
    // doesn't matter: a typed "SIG" finds the trigger "sig".
    const Clip& clip = clips->front();
    if (!clip.hasDataDictionary())
        return false;
    const ClipArchive::Decoded decoded = ClipArchive::unarchive(clip.dataDictionary());
    if (decoded.damaged() || !decoded.dictionary) {
        qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary can't be read (%2); "
                                               "the trigger is not expanded")
                                    .arg(clip.id())
                                    .arg(decoded.damaged() ? decoded.error
                                                           : QStringLiteral("no dictionary"));
        return false;
    }
    // A clip without a category, for instance one imported from a file that had none, is pasted as
    // text. The return value says that a matching clip with readable data was found, whether or
    // not a paster is set.
    if (m_triggerPaster)
        m_triggerPaster(*decoded.dictionary,
                        clip.category.isNull() ? QString(ClipKind::Text) : clip.category,
                        eraseCount, clip.triggerFormat, clip.triggerSpace);
    return true;
}

// Applies the same test as pasteTriggerClip but loads no clip data, which keeps it cheap enough to
// ask often. True therefore doesn't promise that the data can be read when the clip is pasted.
bool ClipStore::isSwitchedOnTrigger(const QString& typedText)
{
    if (typedText.isEmpty())
        return false;
    StoreConnection* connection = db("isSwitchedOnTrigger");
    if (!connection)
        return false;
    StoreStatement found = connection->prepare(
        "SELECT 1 FROM clips WHERE trigger_key = ?1 AND trigger_status = 1 LIMIT 1");
    found.bind(1, typedText.toLower());
    // next() is false both for no match and for an error, so failed() has to be asked before the
    // answer is used.
    const bool switchedOn = found.next();
    if (found.failed()) {
        qWarning().noquote() << QStringLiteral("Failed to look up a typed trigger: ") +
                                    found.error();
        return false;
    }
    return switchedOn;
}

// Tells which characters could carry the typed text on towards a switched-on trigger. With the
// triggers "sig", "sing" and "sun", a typed "S" gives "i" and "u", each listed once. An empty text
// gives the first characters of all switched-on triggers.
QStringList ClipStore::nextTriggerCharacters(const QString& typedText)
{
    QStringList characters;
    StoreConnection* connection = db("nextTriggerCharacters");
    if (!connection)
        return characters;
    // The triggers that begin with the text sort right after it: the index
    // on the lower-cased trigger finds them without a scan.
    // Empty, not null: a null text is bound as NULL, which no trigger follows.
    const QString prefix = typedText.isEmpty() ? QStringLiteral("") : typedText.toLower();
    StoreStatement found = connection->prepare(
        "SELECT trigger_key FROM clips WHERE trigger_key > ?1 AND trigger_key < ?2 AND "
        "trigger_status = 1");
    const char32_t highest = QChar::LastValidCodePoint;
    // The highest code point after the prefix closes the range above the triggers that begin with
    // it. The lower bound is exclusive, so a trigger equal to the typed text is left out: it has
    // no next character.
    found.bind(1, prefix).bind(2, prefix + QString::fromUcs4(&highest, 1));
    while (found.next()) {
        const QString trigger = found.text(0);
        // The range depends on how the database orders its keys. This test keeps the result right
        // regardless of that, and the mid() below relies on the prefix being there.
        if (!trigger.startsWith(prefix))
            continue;
        const QString next = leadingCharacters(QStringView(trigger).mid(prefix.size()), 1);
        if (!next.isEmpty() && !characters.contains(next))
            characters << next;
    }
    // An error part way through discards what was gathered, so a caller never takes an incomplete
    // list for the full one.
    if (found.failed()) {
        qWarning().noquote() << QStringLiteral("Failed to look up typed triggers: ") +
                                    found.error();
        return {};
    }
    return characters;
}

// Switched-off triggers count as taken too, since no trigger_status is asked for. The clip being
// edited is left out by its id, so it may keep its own trigger. Any failure answers false: better
// to refuse a trigger than to hand it out twice.
bool ClipStore::isTriggerAvailable(const QString& trigger, qint64 ownClipId)
{
    StoreConnection* connection = db("isTriggerAvailable");
    if (!connection)
        return false;
    StoreStatement taken =
        connection->prepare("SELECT 1 FROM clips WHERE trigger_key = ?1 AND id != ?2 LIMIT 1");
    taken.bind(1, trigger.toLower()).bind(2, ownClipId);
    const bool found = taken.next();
    if (taken.failed()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + taken.error();
        return false;
    }
    return !found;
}

bool ClipStore::isTriggerAvailable(const QDateTime& ownCreatedDate, const QString& trigger)
{
    QString error;
    const std::optional<Clip> own = findClipByDate(ownCreatedDate, QString(), &error);
    // An id of 0 belongs to no stored clip, so nothing is left out. If the clip isn't found by its
    // date, its own trigger therefore counts as taken.
    return isTriggerAvailable(trigger, own ? own->id() : 0);
}

// ---------------------------------------------------------------------------
// The system clip

std::optional<Clip> ClipStore::newestClipOf(const ClipSet& clipSet, QString* error)
{
    // Compares the newest stored clip with the one kept in memory and returns the newer. An empty
    // result with an empty error means the set has no clips; with a text in error it means the
    // read failed.
    std::optional<Clip> newest;
    if (clipSet.isStored()) {
        auto clips = selectClips(
            orderedClipsOfSet(ClipOrder::newestFirst),
            [&](StoreStatement& s) { s.bind(1, clipSet.id()).bind(2, 1).bind(3, 0); }, error);
        // Returns before the clip in memory is considered, so a failed read isn't covered up by a
        // result that might not be the newest.
        if (!clips)
            return std::nullopt;
        if (!clips->empty())
            newest = clips->front();
    }
    if (m_volatileClip && m_volatileClip->clipSetId() == clipSet.id() &&
        (!newest || newestFirst(*m_volatileClip, *newest)))
        newest = m_volatileClip;
    return newest;
}

ClipDictionary ClipStore::getSystemClipDictionary()
{
    QString error;
    const auto history = firstClipSetNamed(ClipSetName::History, &error);
    // The error is tested first because the lookup returns nothing both for a failure and for a
    // missing "History" set, and only the failure deserves a warning.
    if (!error.isEmpty()) {
        qWarning() << "error cannot get system clip";
        return {};
    }
    if (!history)
        return {};
    const std::optional<Clip> newest = newestClipOf(*history, &error);
    if (!error.isEmpty())
        qWarning() << "error cannot get system clip";
    // Also catches a failed read above, which leaves newest empty.
    if (!newest || !newest->hasDataDictionary())
        return {};
    return newest->clipDictionary();
}

Clip ClipStore::getSystemClip()
{
    const ClipSet history = getHistoryClipSet();
    QString error;
    const std::optional<Clip> newest = newestClipOf(history, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
    // A clip without data is no system clip; the empty clip handed back
    // instead belongs to no store.
    if (!newest || !newest->hasDataDictionary())
        return Clip();
    return *newest;
}

// Goes by the system mark, not by age as getSystemClip does. A marked clip in memory wins over
// stored ones, and among several marked rows the lowest id is taken. With no marked clip the view
// comes back as constructed.
ClipViewData ClipStore::getSystemClipView()
{
    ClipViewData view;
    std::optional<Clip> flagged;
    if (m_volatileClip && m_volatileClip->isSystemClip) {
        flagged = m_volatileClip;
    } else {
        QString error;
        auto clips = selectClips(
            TESS_CLIP_SELECT "WHERE c.is_system_clip = 1 ORDER BY c.id LIMIT 1", {}, &error);
        if (!clips) {
            qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
            return view;
        }
        if (!clips->empty())
            flagged = clips->front();
    }
    if (!flagged)
        return view;
    if (flagged->hasDataDictionary()) {
        const ClipArchive::Decoded decoded = ClipArchive::unarchive(flagged->dataDictionary());
        // Damage is only logged. The view still gets its id, dates and category, along with
        // whatever dictionary the decoder returned.
        if (decoded.damaged())
            qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary is damaged (%2)")
                                        .arg(flagged->id())
                                        .arg(decoded.error);
        view.clipDict = decoded.dictionary;
    }
    view.clipId = flagged->id();
    // A clip without a set name is shown as belonging to "History".
    view.clipSetName =
        flagged->clipSetName().isNull() ? QString(ClipSetName::History) : flagged->clipSetName();
    view.createdDate = flagged->createdDate;
    view.category = flagged->category;
    view.isSystemClip = flagged->isSystemClip;
    view.hashKey = flagged->hashKey.value_or(0);
    return view;
}

void ClipStore::keepOwnSystemClipMark()
{
    // Nothing to mend in a store that could not be opened.
    StoreConnection* connection = m_stack.persistentContainer();
    if (!connection || !onOwnerThread("keepOwnSystemClipMark"))
        return;
    // The mark belongs to this machine's clip 0 alone and moves only with
    // this machine's copies, yet rows made from other machines' records once
    // took the marks their senders had. A row taken in here is known by what
    // every copy writes and no record brings: its set's name and its place in
    // the manual order. The newest marked "History" clip taken in here keeps
    // the mark; every other mark goes. When none is this machine's, none
    // stays: the next copy then keeps the clip before it rather than judge a
    // clip that came from elsewhere.
    std::vector<qint64> dropped;
    {
        // The block ends the statement before the change below opens, so no read is still running
        // while the rows are updated. The LEFT JOIN keeps marked clips whose set is missing; they
        // get own = 0 and lose the mark.
        StoreStatement select = connection->prepare(
            "SELECT c.id, s.name IS ?1 AND c.type IS NOT NULL AND c.type <> '' AND "
            "c.drag_sort_order IS NOT NULL AS own FROM clips c LEFT JOIN clipsets s ON s.id = "
            "c.clipset_id WHERE c.is_system_clip = 1 ORDER BY own DESC, c.created_date DESC, "
            "c.id DESC");
        select.bind(1, QString(ClipSetName::History));
        bool kept = false;
        while (select.next()) {
            // Own clips sort first, newest first, so only the first row can keep its mark. With
            // own clips 7 (newer) and 4 and a foreign clip 9, the order is 7, 4, 9: 7 stays, 4 and
            // 9 are dropped. If the first row isn't own, none is, and all are dropped.
            if (!kept && select.integer(1) != 0)
                kept = true;
            else
                dropped.push_back(select.integer(0));
        }
        // A list cut short by an error isn't acted on; the marks stay as they were.
        if (select.failed() || !select.isValid()) {
            qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + select.error();
            return;
        }
    }
    // In a store whose marks are already in order, no change is opened at all.
    if (dropped.empty())
        return;
    StoreChange change(*connection, m_settings);
    for (qint64 id : dropped) {
        StoreStatement drop =
            connection->prepare("UPDATE clips SET is_system_clip = 0 WHERE id = ?1");
        // One failed update fails the whole change, as the marks are meant to move together.
        if (change.isOpen() && !drop.bind(1, id).run())
            change.fail(drop.error());
    }
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Failed to save the system clip's mark: ") +
                                    change.error();
        return;
    }
    qInfo().noquote() << QStringLiteral("%1 clips lose a system-clip mark that was not this "
                                        "machine's")
                             .arg(dropped.size());
}

// If several sets share the name, the oldest wins, with undated sets last and the id settling
// ties. The error pointer must not be null. It is written only on failure and never cleared, so
// callers pass an empty string and test it afterwards to tell a failure from a missing set.
std::optional<ClipSet> ClipStore::firstClipSetNamed(const QString& name, QString* error)
{
    StoreConnection* connection = db("fetch clip set");
    if (!connection) {
        *error = QStringLiteral("the store is not available");
        return std::nullopt;
    }
    StoreStatement select = connection->prepare(
        TESS_CLIPSET_SELECT "WHERE name = ?1 ORDER BY created_date IS NULL, created_date, id "
                            "LIMIT 1");
    select.bind(1, name);
    if (select.next())
        return ClipRows::readClipSet(select);
    if (select.failed() || !select.isValid())
        *error = select.error();
    return std::nullopt;
}
