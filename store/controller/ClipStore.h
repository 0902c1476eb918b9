#pragma once

#include "store/controller/ClipImporter.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/ClipTriggers.h"
#include "store/controller/ClipWriter.h"
#include "store/controller/SyncRecordStore.h"
#include "store/model/Clip.h"
#include "store/model/ClipData.h"
#include "store/model/ClipDictionary.h"
#include "store/model/ClipOrdering.h"
#include "store/model/ClipSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Alert;
class ClipSetLookup;
class StoreDatabase;
class StoreEvents;
class QThread;
class StoreChange;
class StoreConnection;
class StoreStatement;
class StoreSync;
class ClipSetSyncCache;
class Settings;
class DesktopApplications;

// The clip store: the one implementation, over StoreDatabase, of the parts
// callers take (ClipReader, ClipWriter, ClipSetEditor, ClipImporter,
// ClipTriggers, SyncRecordStore); every read and change of clips and clip
// sets goes through one of them.
//
// Threads: the controller lives on the GUI thread and is used there only;
// a call from another thread is refused with one console line, so every
// write happens on the GUI thread, but for the archive of a large copy,
// which the worker that prepares the copy writes ahead of its clip
// (copyPreparer(), StagedArchives). Workers read through their own
// ClipStoreReader (StoreDatabase::openReader()) and hand changes back to the
// GUI thread with a queued call.
//
// Each operation is one transaction: it commits, or, on a failure, prints
// one console line and leaves the store as it was. After a committed change
// the operation emits its StoreEvents signals. A change goes to the sync object's
// clip-set cache after the commit while the sync condition holds; a
// synchronised record deleted while it does not is queued for deletion on
// the server ("OfflineDeletedClips", "OfflineDeletedClipSets").
//
// Clips are named by their id; the entries that take a creation date act on
// the first clip of that date (within the named clip set where one is named).
//
// A concealed, transient or auto-generated copy (while its "Show…" setting
// is off), and any copy made while an excluded application is in front, is
// kept in memory only, as clip 0 of "History": it is never written to the
// file, never handed to sync and never backed up, and the next copy replaces it.
class ClipStore final : public ClipReader,
                        public ClipWriter,
                        public ClipSetEditor,
                        public ClipImporter,
                        public ClipTriggers,
                        public SyncRecordStore {
public:
    ClipStore(StoreDatabase& stack, Settings& settings, StoreEvents& events, Alert& alert,
              DesktopApplications& desktopApps);
    ~ClipStore() override;
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;

    // --- ClipReader --------------------------------------------------------
    StoreDatabase& database() const override { return m_stack; }
    std::optional<ClipSet> historyClipSet() const override { return m_historyClipSet; }
    std::vector<ClipSet> fetchAllClipSets() override;
    int clipSetsCount() override;
    std::vector<ClipSet> fetchClipSets(int limit) override;
    ClipSet getHistoryClipSet() override;
    ClipSet clipSet(const QString& name) override;
    std::vector<Clip> cliplist(const ClipSet& clipSet,
                               ClipOrder order = ClipOrder::storeOrder) override;
    std::vector<Clip> fetchClips(const ClipSet& clipSet, ClipOrder order, int limit,
                                 int offset = 0) override;
    std::vector<Clip> fetchClipsAfter(const ClipSet& clipSet, const Clip& last, int limit) override;
    int clipsCount(const ClipSet& clipSet) override;
    std::optional<Clip> clip(qint64 clipId) override;
    std::vector<Clip> fetchAllClips() override;
    int clipsCount() override;
    ClipDictionary getSystemClipDictionary() override;
    Clip getSystemClip() override;
    ClipViewData getSystemClipView() override;

    // --- ClipWriter --------------------------------------------------------
    void addClip(const ClipData& record) override;
    CopySource copySource() override;
    CopyPreparer copyPreparer() const override;
    void addPreparedClip(const ClipData& record, const CopySource& source,
                         const PreparedCopy& copy) override;
    bool storeThumbnail(qint64 clipId, qint64 archiveSize, const ClipThumbnail& thumbnail) override;
    void announceThumbnails() override;
    // Makes the thumbnails of captured copies (unset: none are made at
    // capture). Set once, before the first copy.
    void setThumbnailMaker(ClipThumbnailMaker maker) { m_thumbnailMaker = std::move(maker); }
    void addClipToClipSet(const ClipData& record) override;
    void moveClipToFavorites(qint64 clipId) override;
    void moveClipToFavorites(const QDateTime& createdDate) override;
    void addNewClip(const QString& clipSetName, const ClipDictionary& dictionary,
                    const QString& clipText) override;
    bool isFirstCopy() const override { return m_isFirstCopy; }
    void setFirstCopy(bool first) override { m_isFirstCopy = first; }
    void updateClipTrigger(qint64 clipId, const QString& title, const QString& trigger, bool status,
                           bool format, bool space) override;
    void updateClipTrigger(const QDateTime& createdDate, const QString& title,
                           const QString& trigger, bool status, bool format, bool space) override;
    void updateClipContent(qint64 clipId, const ClipDictionary& dictionary,
                           const QString& clipText) override;
    void updateClipContent(const QDateTime& createdDate, const ClipDictionary& dictionary,
                           const QString& clipText) override;
    void updateClipData(const ClipViewData& view) override;
    void updateDragSortOrder(qint64 clipId, const QDateTime& order) override;
    void updateDragSortOrder(const QDateTime& createdDate, const QDateTime& order,
                             const QString& clipSetName) override;
    void moveClip(qint64 clipId, const QString& targetClipSet) override;
    void moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                  const QString& targetClipSet) override;
    void deleteClip(qint64 clipId, bool refreshMenu) override;
    void deleteClip(const QDateTime& createdDate, bool refreshMenu) override;
    void deleteClipByHashKey(qint64 hashKey, const QString& clipSetName) override;
    void removeClipByHashKey(qint64 hashKey, const QString& clipSetName) override;
    bool shouldKeepClip(Clip& clip, std::function<void()>* deferredNotice = nullptr) override;

    // --- ClipSetEditor -----------------------------------------------------
    void fetchHistoryClipSet() override;
    void forgetHistoryClipSet() override { m_historyClipSet.reset(); }
    void ensureDefaultClipSets() override;
    void repairDefaultClipSets() override;
    void createHistoryClipSet() override;
    void createFavoritesClipSet() override;
    void createOldHistoryClipSet() override;
    bool addClipSet(const QString& name) override;
    void renameClipSet(const QString& oldName, const QString& newName) override;
    bool deleteClipSet(const QString& name) override;
    void removeAllClipSets() override;
    void removeAllData() override;
    void removeClipsExceedingLimit(int limit) override;
    void removeAllHistoryClips() override;
    void removeAllFavoriteClips() override;

    // --- ClipImporter ------------------------------------------------------
    std::optional<ClipSet> importTargetClipSet() const override { return m_importedClipSet; }
    void setImportTargetClipSet(const std::optional<ClipSet>& clipSet) override
    {
        m_importedClipSet = clipSet;
    }
    void selectOldHistoryClipSet() override;
    bool selectImportClipSet(const QString& name) override;
    bool createOldArchiveClipSet(const QString& folderName) override;
    int importClipSet(const QVariantMap& dictionary) override;
    bool importClip(const QVariantMap& dictionary, QString* refusal = nullptr) override;
    bool importClip(const CheckedClipFile& clip, QString* refusal = nullptr) override;

    // --- ClipTriggers ------------------------------------------------------
    void setTriggerPaster(TriggerPaster paster) override { m_triggerPaster = std::move(paster); }
    bool pasteTriggerClip(const QString& typedText, int eraseCount) override;
    bool isSwitchedOnTrigger(const QString& typedText) override;
    QStringList nextTriggerCharacters(const QString& typedText) override;
    bool isTriggerAvailable(const QString& trigger, qint64 ownClipId = 0) override;
    bool isTriggerAvailable(const QDateTime& ownCreatedDate, const QString& trigger) override;

    // --- SyncRecordStore ---------------------------------------------------
    std::shared_ptr<StoreSync> syncCoordinator() const override { return m_syncCoordinator; }
    void setSyncCoordinator(std::shared_ptr<StoreSync> coordinator) override
    {
        m_syncCoordinator = std::move(coordinator);
    }
    bool isNetworkReachable() const override { return m_networkReachable; }
    void setNetworkReachable(bool reachable) override { m_networkReachable = reachable; }
    bool syncConditionHolds() const override;
    void useSyncStore(const QString& store) override;
    QString syncStore() const override { return m_syncStore; }
    void claimUnownedSyncMarks(const QSet<QString>& clipSetRecordNames,
                               const QSet<QString>& clipRecordNames) override;
    void setClipSyncState(qint64 clipId, bool synced, const QString& recordName) override;
    void reserveClipRecordName(qint64 clipId, const QString& recordName) override;
    void setClipSetSyncState(qint64 clipSetId, bool synced, const QString& recordName) override;
    void removeSyncedClip(qint64 clipId) override;
    void removeSyncedClipSet(qint64 clipSetId) override;
    void addOrUpdateClipSet(const RemoteClipSet& record) override;
    bool addOrUpdateClip(const RemoteClip& record, const QString& parentRecordName) override;
    void deleteClipSetWithCreatedDate(const QDateTime& createdDate,
                                      const QString& recordName) override;
    void deleteClipWithCreatedDate(const QDateTime& createdDate,
                                   const QString& recordName) override;
    void removeSyncedRowsWithout(const QSet<QString>& clipSetRecordNames,
                                 const QSet<QString>& clipRecordNames) override;
    QString retireDuplicateClipSet(const QString& recordName, const QString& knownName,
                                   const QSet<QString>& arrivingNames) override;
    bool keepClipOfRetiredDuplicate(const QString& recordName,
                                    const QSet<QString>& retiredNames) override;
    void syncDataFromAppToServer() override;

protected:
    void beginRemoteBatch() override;
    void endRemoteBatch() override;

private:
    enum class Removal { singleClip, purge, capture };

    StoreConnection* db(const char* operation);
    bool onOwnerThread(const char* operation) const;
    ClipSetSyncCache* syncCache() const;
    void postClipsChanged(bool refreshMenu);
    // A creation instant later than every one handed out before.
    QDateTime freshDate();

    // Reads that let the caller abort on failure (one console line).
    std::optional<std::vector<ClipSet>> fetchClipSetsOrFail(const QString& failureLine);
    // Gives the row's mark to the sync store in use, inside the change.
    void markSyncStore(StoreChange& change, const char* table, qint64 id);
    // Drops the marks of the rows the condition picks (bound to `store`);
    // the numbers of clips and sets changed, or nothing on failure.
    std::optional<std::pair<int, int>> dropSyncMarks(const QByteArray& condition,
                                                     const QString& store);
    // Moves the clips of each duplicate to the survivor of its name (unsent)
    // and deletes the duplicate here; a duplicate with a record is queued
    // for deletion on the server. False when the store could not be changed.
    bool mergeDuplicateClipSets(const std::vector<ClipSet>& duplicates,
                                const QHash<QString, ClipSet>& survivorByName);
    // Inside the change: the set loses its record and its clips their sync
    // mark, so that all of them go up again.
    void detachClipSet(StoreChange& change, qint64 clipSetId);
    // The clip sets records of other machines are matched against: the
    // batch's reading while a batch lives, else a fresh one. Null when
    // the sets can't be read.
    std::shared_ptr<const ClipSetLookup> remoteClipSets(const QString& failureLine);
    std::optional<ClipSet> firstClipSetNamed(const QString& name, QString* error);
    std::optional<std::vector<Clip>>
    selectClips(const char* sql, const std::function<void(StoreStatement&)>& bind, QString* error);
    std::optional<Clip> findClip(qint64 clipId, QString* error);
    std::optional<Clip> findClipByDate(const QDateTime& createdDate, const QString& clipSetName,
                                       QString* error);
    std::optional<Clip> lookUp(qint64 clipId);
    std::optional<Clip> lookUp(const QDateTime& createdDate, const QString& clipSetName);
    std::optional<Clip> newestClipOf(const ClipSet& clipSet, QString* error);
    std::optional<Clip> oldestClipWithHash(const ClipSet& clipSet, qint64 hash,
                                           StoreChange* change);
    std::optional<Clip> clipWithHash(qint64 hashKey, const QString& clipSetName, bool* failed);
    std::optional<ClipSet> validHistoryClipSet();
    // At start: only this machine's clip 0 keeps the system-clip mark.
    void keepOwnSystemClipMark();

    ClipSet newClipSetNamed(const QString& name);
    bool insertClipSet(const ClipSet& clipSet, const QString& failureLine, bool withError,
                       ClipSet* created = nullptr);
    bool createDefaultClipSet(QLatin1StringView name, const char* failureLine);
    void ensureDefaultClipSets(int depth);
    void repairDefaultClipSets(int depth);

    bool writeClip(const Clip& clip, const QByteArray* archive, const QString& failureLine,
                   bool withError);
    // Gives the clip new data (its hash follows), stores it and hands it on.
    void replaceClipContent(Clip& clip, const ClipDictionary& dictionary);
    // Takes one clip out of the store by the given rule, inside the change;
    // true when the row leaves the store now.
    bool removeClip(StoreChange& change, const Clip& clip, Removal rule);
    void removeAllClipsOf(QLatin1StringView clipSetName, const char* failureLine);

    // What one capture works out once: the frontmost application (the copy's
    // source) and the copy's hash, archive and thumbnail.
    struct CaptureFacts {
        QString appName;
        QString appURL;
        bool appExcluded = false;
        qint64 hash = 0;
        QByteArray archive;
        std::optional<ClipThumbnail> thumbnail;
        // The archive as staged for "History"'s clip, then for the copy
        // target's (PreparedCopy).
        std::vector<qint64> stagedArchives;
    };
    static CaptureFacts captureFacts(const CopySource& source, const PreparedCopy& copy);
    // The id of the archive staged for the copy's clip of that place in
    // stagedArchives; 0: none.
    static qint64 stagedArchive(const CaptureFacts& facts, size_t clip);
    // Deletes (on a worker) the staged archives no clip took.
    void dropStagedArchives(const std::vector<qint64>& ids);

    // The byte size of each type of a clip's data: what judging a clip
    // reads of its data.
    using TypeSizes = QMap<QString, qint64>;
    static TypeSizes typeSizes(const ClipDictionary& dictionary);
    TypeSizes judgedTypeSizes(const Clip& clip) const;
    bool markerSettingOff(const TypeSizes& types) const;
    bool keepsCopyInMemory(const ClipData& record, const CaptureFacts& facts) const;
    void countCapture(const ClipData& record);
    Clip capturedClip(const ClipData& record, const CaptureFacts& facts);
    void captureIntoHistory(const ClipData& record, const CaptureFacts& facts,
                            bool replacesRoutedClip, bool inMemory);
    void addCaptureToClipSet(const ClipData& record, const CaptureFacts& facts);
    void announceNewClip(const QString& clipSetName, const Clip& clip);
    // Shows the large-image notice once the capture that dropped the image is
    // over, on a later turn of the event loop. The notice is modal, and the
    // copies made while it is up are captured all the same: a capture that
    // waited for the user kept none of them. A picture dropped while a notice
    // is up is not told of again.
    void showNoticeLater(std::function<void()> notice);

    StoreDatabase& m_stack;
    Settings& m_settings;
    StoreEvents& m_events;
    Alert& m_alert;
    DesktopApplications& m_desktopApps;
    QThread* m_ownerThread;
    TriggerPaster m_triggerPaster;
    ClipThumbnailMaker m_thumbnailMaker;
    // The newest clip of "History" when it is kept in memory only.
    std::optional<Clip> m_volatileClip;
    // The types of the clip this program stored last as clip 0, as it took
    // them in; the clip's id, hash and archive size tell it is unchanged.
    struct CapturedTypes {
        qint64 clipId = 0;
        std::optional<qint64> hashKey;
        qint64 archiveSize = 0;
        TypeSizes sizes;
    };
    std::optional<CapturedTypes> m_lastCaptured;
    qint64 m_nextVolatileId = -1;
    qint64 m_lastFreshMs = 0;
    // The sync store the marks written now belong to.
    QString m_syncStore;
    std::optional<ClipSet> m_historyClipSet;
    std::shared_ptr<StoreSync> m_syncCoordinator;
    bool m_networkReachable = false;
    std::optional<ClipSet> m_importedClipSet;
    bool m_isFirstCopy = false;
    // Open remote batches, and their reading of the clip sets.
    int m_remoteBatches = 0;
    std::shared_ptr<const ClipSetLookup> m_remoteClipSets;
    // Record names of duplicate sets merged away here, with their names:
    // the deletion of such a record comes back from the server later.
    QHash<QString, QString> m_mergedDuplicates;
    // A large-image notice is waiting or up; a notice still to come goes
    // with the store.
    bool m_noticePending = false;
    QObject m_noticeContext;
};
