#pragma once

#include "store/controller/RemoteRecords.h"
#include "store/model/Clip.h"
#include "store/model/ClipData.h"
#include "store/model/ClipDictionary.h"
#include "store/model/ClipOrdering.h"
#include "store/model/ClipSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Alert;
class ClipsetLookup;
class StoreDatabase;
class StoreEvents;
class QThread;
class StoreChange;
class StoreConnection;
class StoreStatement;
class StoreSync;
class ClipsetSyncCache;
class Settings;
class DesktopApplications;

// One clip file's dictionary with its data checked: the archive decodes to
// a dictionary holding data, and hash is the clip hash of that data. The
// check reads only the dictionary, so an import worker may do it off the
// GUI thread and hand the result over.
struct CheckedClipFile {
    QVariantMap dictionary;
    qint64 hash = 0;
    QString problem; // why the clip can't be imported; empty: it can
    bool ok() const { return problem.isEmpty(); }
    static CheckedClipFile check(const QVariantMap& dictionary);
};

// What the editors' clip view is filled from (the system clip) and gives
// back when an edited clip is written.
struct ClipViewData {
    qint64 clipId = 0;
    std::optional<ClipDictionary> clipDict;
    QString clipsetName = QStringLiteral("History");
    QDateTime createdDate;
    QString category;
    bool isSystemClip = false;
    qint64 hashKey = 0;
};

// The one programming interface of the clip store: every read and change of
// clips and clip sets goes through it.
//
// Threads: the controller lives on the GUI thread and is used there only;
// a call from another thread is refused with one console line, so every
// write happens on the GUI thread. Workers read through their own
// ClipStoreReader (StoreDatabase::openReader()) and hand changes back to the
// GUI thread with a queued call.
//
// Each operation is one transaction: it commits, or, on a failure, prints
// one console line and leaves the store as it was. After a committed change
// the operation emits its StoreEvents signals. A change goes to the sync object's
// clip-set cache after the commit while the sync condition holds; a
// synchronised record deleted while it does not is queued for deletion on
// the server ("OfflineDeletedClips", "OfflineDeletedClipsets").
//
// Clips are named by their id; the entries that take a creation date act on
// the first clip of that date (within the named clip set where one is named).
//
// A concealed, transient or auto-generated copy (while its "Show…" setting
// is off), and any copy made while an excluded application is in front, is
// kept in memory only, as clip 0 of "History": it is never written to the
// file, never handed to sync and never backed up, and the next copy replaces it.
class ClipStore {
public:
    static constexpr int kMaxClipsets = 250;
    static constexpr int kMaxClipsPerSetOnImport = 500;

    ClipStore(StoreDatabase& stack, Settings& settings, StoreEvents& events, Alert& alert,
              DesktopApplications& desktopApps);
    ~ClipStore();
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;

    // The controller the composition root set up (null before).
    static ClipStore* shared();
    static void setShared(ClipStore* controller);

    StoreDatabase& database() const { return m_stack; }

    // --- State -------------------------------------------------------------
    std::optional<ClipSet> historyClipset;
    std::shared_ptr<StoreSync> syncCoordinator;
    bool networkReachable = false;
    std::optional<ClipSet> importedClipset;
    bool isFirstCopy = false;
    // The clip the latest announcement ("AddNewClip", "DeleteClip") concerns.
    qint64 notifiedClipHashKey = 0;
    QString notifiedClipsetName = QStringLiteral("History");

    // The clipboard engine's trigger paste: data dictionary, category,
    // number of characters to erase, paste formatted, add a space.
    using TriggerPaster =
        std::function<void(const ClipDictionary&, const QString&, int, bool, bool)>;
    void setTriggerPaster(TriggerPaster paster) { m_triggerPaster = std::move(paster); }

    bool syncConditionHolds() const;

    // --- Clip sets -----------------------------------------------------------
    void fetchHistoryClipset();
    void ensureDefaultClipsets();
    std::vector<ClipSet> fetchAllClipsets();
    int clipsetsCount();
    std::vector<ClipSet> fetchClipsets(int limit);
    ClipSet getHistoryClipset();
    void repairDefaultClipsets();
    void selectOldHistoryClipset();
    bool selectImportClipset(const QString& name);
    ClipSet clipset(const QString& name);

    void createHistoryClipset();
    void createFavoritesClipset();
    void createOldHistoryClipset();
    bool createOldArchiveClipset(const QString& folderName);
    // 0: saving failed; 1: a set of that name exists now; 2: 250 sets exist.
    int importClipset(const QVariantMap& dictionary);
    bool addClipset(const QString& name);
    void renameClipset(const QString& oldName, const QString& newName);
    bool deleteClipset(const QString& name);
    void removeAllClipsets();

    // --- Clips of a set (metadata; archives are read when asked for) --------
    std::vector<Clip> cliplist(const ClipSet& clipset, ClipOrder order = ClipOrder::storeOrder);
    // A page of a set's clips in the given order.
    std::vector<Clip> fetchClips(const ClipSet& clipset, ClipOrder order, int limit,
                                 int offset = 0);
    // The next page newest first: at most `limit` of the set's clips that
    // come after `last` (a clip of the set), however many clips were added
    // or removed before it since it was read.
    std::vector<Clip> fetchClipsAfter(const ClipSet& clipset, const Clip& last, int limit);
    int clipsCount(const ClipSet& clipset);
    std::optional<Clip> clip(qint64 clipId);

    // --- Queries -------------------------------------------------------------
    // The clips in the file, in store order (the clip kept in memory is not
    // among them: it is never handed on).
    std::vector<Clip> fetchAllClips();
    int clipsCount();
    bool pasteTriggerClip(const QString& typedText, int eraseCount);
    // Whether a switched-on trigger is exactly this text (case aside).
    bool isSwitchedOnTrigger(const QString& typedText);
    ClipDictionary getSystemClipDictionary();
    Clip getSystemClip();
    ClipViewData getSystemClipView();
    Clip getNotifiedClip();

    // --- New clips -------------------------------------------------------------
    void addClip(const ClipData& record);
    void addClipToClipset(const ClipData& record);
    // One clip file's dictionary into importedClipset. An import worker
    // reads the files and hands each dictionary to the GUI thread. True when
    // the clip was stored; otherwise refusal (when given) says why.
    bool importClip(const QVariantMap& dictionary, QString* refusal = nullptr);
    // The same with the data check done beforehand (on a worker thread).
    bool importClip(const CheckedClipFile& clip, QString* refusal = nullptr);
    void moveClipToFavorites(qint64 clipId);
    void moveClipToFavorites(const QDateTime& createdDate);
    void addNewClip(const QString& clipsetName, const ClipDictionary& dictionary,
                    const QString& clipText);

    // --- Edits and moves -------------------------------------------------------
    bool isTriggerAvailable(const QString& trigger, qint64 ownClipId = 0);
    bool isTriggerAvailable(const QDateTime& ownCreatedDate, const QString& trigger);
    void updateClipTrigger(qint64 clipId, const QString& title, const QString& trigger, bool status,
                           bool format, bool space);
    void updateClipTrigger(const QDateTime& createdDate, const QString& title,
                           const QString& trigger, bool status, bool format, bool space);
    void updateClipContent(qint64 clipId, const ClipDictionary& dictionary,
                           const QString& clipText);
    void updateClipContent(const QDateTime& createdDate, const ClipDictionary& dictionary,
                           const QString& clipText);
    void updateClipData(const ClipViewData& view);
    void updateDragSortOrder(qint64 clipId, const QDateTime& order);
    void updateDragSortOrder(const QDateTime& createdDate, const QDateTime& order,
                             const QString& clipsetName);
    void moveClip(qint64 clipId, const QString& targetClipset);
    void moveClip(const QDateTime& createdDate, const QString& sourceClipset,
                  const QString& targetClipset);

    // --- Deletions -------------------------------------------------------------
    void deleteClip(qint64 clipId, bool refreshMenu);
    void deleteClip(const QDateTime& createdDate, bool refreshMenu);
    void deleteClipByHashKey(qint64 hashKey, const QString& clipsetName);
    void removeClipByHashKey(qint64 hashKey, const QString& clipsetName);
    void removeAllData();
    void removeClipsExceedingLimit(int limit);
    void removeAllHistoryClips();
    void removeAllFavoriteClips();

    // --- The previous system clip ------------------------------------------
    // Whether the previous newest clip of "History" stays when a new copy
    // arrives; sets its type to "History" when it gets past the marker test.
    // A large image that goes is told to the user in a notice: shown at once,
    // or, with deferredNotice, handed there for the caller to show once its
    // change is committed (a modal alert inside an open transaction would
    // make every other store change fail while it is up).
    bool shouldKeepClip(Clip& clip, std::function<void()>* deferredNotice = nullptr);

    // --- The sync store of the rows' marks (GUI thread) -----------------------
    // A row's sync mark (synced, its record's name) belongs to one sync
    // store. Sync names the store it works with before anything else (its
    // identity, stable for the life of that store): marks of another store
    // are dropped, so those rows count as never synced here and go up with
    // the next push, and from then on every mark written is this store's.
    // An empty identity drops nothing (marks then belong to no store).
    void useSyncStore(const QString& store);
    QString syncStore() const { return m_syncStore; }
    // After every record of the store was read (a whole, error-free fetch):
    // marks written before stores were told apart are this store's when
    // one of them names a record it holds; otherwise they are another
    // store's and are dropped.
    void claimUnownedSyncMarks(const QSet<QString>& clipsetRecordNames,
                               const QSet<QString>& clipRecordNames);

    // --- Answers of the sync object (GUI thread) -----------------------------
    void setClipSyncState(qint64 clipId, bool synced, const QString& recordName);
    void setClipsetSyncState(qint64 clipsetId, bool synced, const QString& recordName);
    // Deletes a row once the server has deleted its record.
    void removeSyncedClip(qint64 clipId);
    void removeSyncedClipset(qint64 clipsetId);

    // --- Records of other machines (GUI thread) ------------------------------
    // Records applied one after another in one go (one turn of the GUI
    // thread) while a batch lives: their clip sets are read once for the
    // batch (again only after one of its records changed a set), not once
    // per record. Nothing else may change a set while a batch lives.
    class RemoteBatch {
    public:
        explicit RemoteBatch(ClipStore& store);
        ~RemoteBatch();
        RemoteBatch(const RemoteBatch&) = delete;
        RemoteBatch& operator=(const RemoteBatch&) = delete;

    private:
        ClipStore& m_store;
    };

    // Matched by record name, else by creation date; an unsent local edit
    // newer than the record is kept. A matched set without a record name
    // takes the record's.
    void addOrUpdateClipset(const RemoteClipset& record);
    // Filed under the set whose record name is parentRecordName; matched by
    // record name, else by hash within that set. False, changing nothing,
    // when that set isn't in the store (or the store can't be read): the
    // record waits for a later fetch.
    bool addOrUpdateClip(const RemoteClip& record, const QString& parentRecordName);
    // A record deleted on the server: the row of that record name, else
    // (for a row never given one) the first of that creation date. A deleted
    // set takes its clips.
    void deleteClipsetWithCreatedDate(const QDateTime& createdDate, const QString& recordName);
    void deleteClipWithCreatedDate(const QDateTime& createdDate, const QString& recordName);
    // After a complete, error-free fetch of every record on the server:
    // removes the rows synchronised with this store whose record is not
    // among these names (deleted elsewhere while this machine was away).
    // Rows synchronised with another store are never removed here.
    void removeSyncedRowsWithout(const QSet<QString>& clipsetRecordNames,
                                 const QSet<QString>& clipRecordNames);
    // A set record deleted on the server while another set of its name
    // stays (here, or among the arriving sets' names): a duplicate that a
    // merge retired. Its clips are not deleted with it: its row, when still
    // here, loses the record and stays, its clips unsent, for the next push
    // to merge into the set that stays. The set's name (knownName when the
    // store has no such row or retired set); empty, having done nothing,
    // when the deletion is an ordinary one.
    QString retireDuplicateClipset(const QString& recordName, const QString& knownName,
                                   const QSet<QString>& arrivingNames);
    // A clip record deleted on the server along with retired duplicate sets
    // of these names: a row of that record in a set of one of those names
    // went only with its set. The row stays and goes up again, under the
    // set it is in now. True when a row was kept.
    bool keepClipOfRetiredDuplicate(const QString& recordName, const QSet<QString>& retiredNames);
    // Hands every unsent clip set and clip, and the queued deletions, to
    // the sync object; same-name clip sets are merged into the one every
    // machine keeps (staysBeforeDuplicate).
    void syncDataFromAppToServer();

private:
    enum class Removal { singleClip, purge, capture };

    StoreConnection* db(const char* operation);
    bool onOwnerThread(const char* operation) const;
    ClipsetSyncCache* syncCache() const;
    void postClipsChanged(bool refreshMenu);
    // A creation instant later than every one handed out before.
    QDateTime freshDate();

    // Reads that let the caller abort on failure (one console line).
    std::optional<std::vector<ClipSet>> fetchClipsetsOrFail(const QString& failureLine);
    // Gives the row's mark to the sync store in use, inside the change.
    void markSyncStore(StoreChange& change, const char* table, qint64 id);
    // Drops the marks of the rows the condition picks (bound to `store`);
    // the numbers of clips and sets changed, or nothing on failure.
    std::optional<std::pair<int, int>> dropSyncMarks(const QByteArray& condition,
                                                     const QString& store);
    // Moves the clips of each duplicate to the survivor of its name (unsent)
    // and deletes the duplicate here; a duplicate with a record is queued
    // for deletion on the server. False when the store could not be changed.
    bool mergeDuplicateClipsets(const std::vector<ClipSet>& duplicates,
                                const QHash<QString, ClipSet>& survivorByName);
    // Inside the change: the set loses its record and its clips their sync
    // mark, so that all of them go up again.
    void detachClipset(StoreChange& change, qint64 clipsetId);
    // The clip sets records of other machines are matched against: the
    // batch's reading while a batch lives, else a fresh one. Null when
    // the sets can't be read.
    std::shared_ptr<const ClipsetLookup> remoteClipsets(const QString& failureLine);
    std::optional<ClipSet> firstClipsetNamed(const QString& name, QString* error);
    std::optional<std::vector<Clip>>
    selectClips(const char* sql, const std::function<void(StoreStatement&)>& bind, QString* error);
    std::optional<Clip> findClip(qint64 clipId, QString* error);
    std::optional<Clip> findClipByDate(const QDateTime& createdDate, const QString& clipsetName,
                                       QString* error);
    std::optional<Clip> lookUp(qint64 clipId);
    std::optional<Clip> lookUp(const QDateTime& createdDate, const QString& clipsetName);
    std::optional<Clip> newestClipOf(const ClipSet& clipset, QString* error);
    std::optional<Clip> oldestClipWithHash(const ClipSet& clipset, qint64 hash,
                                           StoreChange* change);
    std::optional<Clip> clipWithHash(qint64 hashKey, const QString& clipsetName, bool* failed);
    std::optional<ClipSet> validHistoryClipset();

    ClipSet newClipsetNamed(const QString& name);
    bool insertClipset(const ClipSet& clipset, const QString& failureLine, bool withError,
                       ClipSet* created = nullptr);
    bool createDefaultClipset(QLatin1StringView name, const char* failureLine);
    void ensureDefaultClipsets(int depth);
    void repairDefaultClipsets(int depth);

    bool writeClip(const Clip& clip, const QByteArray* archive, const QString& failureLine,
                   bool withError);
    // Gives the clip new data (its hash follows), stores it and hands it on.
    void replaceClipContent(Clip& clip, const ClipDictionary& dictionary);
    // Takes one clip out of the store by the given rule, inside the change;
    // true when the row leaves the store now.
    bool removeClip(StoreChange& change, const Clip& clip, Removal rule);
    void removeAllClipsOf(QLatin1StringView clipsetName, const char* failureLine);

    // What one capture works out once: the frontmost application (the copy's
    // source) and the copy's hash and archive.
    struct CaptureFacts {
        QString appName;
        QString appURL;
        bool appExcluded = false;
        qint64 hash = 0;
        QByteArray archive;
    };
    CaptureFacts captureFacts(const ClipData& record) const;

    bool markerSettingOff(const ClipDictionary& dictionary) const;
    bool keepsCopyInMemory(const ClipData& record, const CaptureFacts& facts) const;
    void countCapture(const ClipData& record);
    Clip capturedClip(const ClipData& record, const CaptureFacts& facts);
    void captureIntoHistory(const ClipData& record, const CaptureFacts& facts,
                            bool replacesRoutedClip, bool inMemory);
    void addCaptureToClipset(const ClipData& record, const CaptureFacts& facts);
    void announceNewClip(const QString& clipsetName, qint64 hash);

    StoreDatabase& m_stack;
    Settings& m_settings;
    StoreEvents& m_events;
    Alert& m_alert;
    DesktopApplications& m_desktopApps;
    QThread* m_ownerThread;
    TriggerPaster m_triggerPaster;
    // The newest clip of "History" when it is kept in memory only.
    std::optional<Clip> m_volatileClip;
    qint64 m_nextVolatileId = -1;
    qint64 m_lastFreshMs = 0;
    // The sync store the marks written now belong to.
    QString m_syncStore;
    // Open remote batches, and their reading of the clip sets.
    int m_remoteBatches = 0;
    std::shared_ptr<const ClipsetLookup> m_remoteClipsets;
    // Record names of duplicate sets merged away here, with their names:
    // the deletion of such a record comes back from the server later.
    QHash<QString, QString> m_mergedDuplicates;
};
