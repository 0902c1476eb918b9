#pragma once

#include "app/sync/SyncCoordinator.h"
#include "platform/cloud/CloudIdentifiers.h"
#include "sync/cache/LocalCacheEvents.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class Alert;
class ClipReader;
class ClipSetEditor;
class SyncRecordStore;
class ClipSetLocalCache;
class CloudContainer;
class Settings;
class ZoneLocalCache;
struct SyncProblem;
class CloudError;

// The sync coordinator: checks the account, then makes the zone cache
// (subscription and app zone) and, once the zone is known, the clip-set
// cache, whose first fetch brings the whole zone. It routes pushes and zone
// changes to a fetch of the zone's changes and drops both caches on reset.
// It is never restarted: a reset one stays inert and is replaced.
// Everything runs on the GUI thread.
class CloudSyncCoordinator : public QObject, public SyncCoordinator {
    Q_OBJECT
public:
    // Where the coordinator stands, for the sync pane.
    enum class State {
        // Checking the account or setting up the zone.
        Waiting,
        // Both caches exist: changes go both ways.
        Running,
        // The account can't be used (stateText() says why and what to do).
        Unavailable,
        // Stopped by its owner: sync switched off, or another store named.
        Off,
    };
    Q_ENUM(State)

    struct Services {
        ClipReader& clips;
        ClipSetEditor& clipSets;
        SyncRecordStore& records;
        Settings& settings;
        Alert& alert;
    };

    CloudSyncCoordinator(std::shared_ptr<CloudContainer> container, Services services,
                         QObject* parent = nullptr);
    ~CloudSyncCoordinator() override;

    State state() const { return m_state; }
    // The caches' change signals (clipSetsChanged: the cloud's changes are
    // in the store).
    LocalCacheEvents& cacheEvents() { return m_cacheEvents; }
    // The state in a few words; when sync waits or is unavailable, what is
    // wrong and what to do.
    QString stateText() const;

    // StoreSync
    bool hasZoneCache() const override { return m_zoneCache != nullptr; }
    ClipSetSyncCache* clipSetCache() const override;

    // SyncCoordinator
    void reset() override;
    bool isCacheReady() const override;
    void fetchClipSetChanges() override;
    void updateWithNotificationUserInfo(const QVariantMap& userInfo) override;

    std::shared_ptr<ZoneLocalCache> zoneCacheOrNil() const { return m_zoneCache; }
    std::shared_ptr<ClipSetLocalCache> clipSetCacheOrNil() const { return m_clipSetCache; }
    std::optional<CloudRecordID> currentUserRecordID() const { return m_userRecordID; }

Q_SIGNALS:
    void stateChanged(CloudSyncCoordinator::State state);

private:
    // Asks for the account's status, then its user record.
    void checkAccount();
    // The account could not be had: asked again later when the server may
    // answer then, else given up.
    void accountFailed(const CloudError& error);
    void userRecordHandler(bool success, const std::optional<CloudRecordID>& id,
                           const SyncProblem& problem);
    void zoneCacheDidChange(const ZoneCacheChanges& changes);
    void makeClipSetCache();
    // The clip-set cache's trouble with the server, as the state.
    void showServerTrouble();
    void showAccountUnavailableAlert(const SyncProblem& problem);
    // Forgets the user and the caches; nothing runs any more.
    void dropCaches();
    void setState(State state, const QString& problem = QString());

    std::shared_ptr<CloudContainer> m_container;
    Services m_services;
    LocalCacheEvents m_cacheEvents;
    std::optional<CloudRecordID> m_userRecordID;
    std::shared_ptr<ZoneLocalCache> m_zoneCache;
    std::shared_ptr<ClipSetLocalCache> m_clipSetCache;
    State m_state = State::Waiting;
    QString m_problem;
    bool m_inert = false;
    QTimer m_accountRetry;
    int m_accountRetries = 0;
    // The user was told the account can't be used (once per coordinator).
    bool m_toldUnavailable = false;
};
