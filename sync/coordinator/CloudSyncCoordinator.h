#pragma once

#include "app/sync/SyncCoordinator.h"
#include "platform/cloud/CloudIdentifiers.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Alert;
class ClipsDBController;
class ClipsetLocalCache;
class CloudContainer;
class NotificationCenter;
class UserDefaults;
class ZoneLocalCache;
struct Notification;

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
        // The account can't be used, or sync was reset.
        Unavailable,
    };
    Q_ENUM(State)

    struct Services {
        ClipsDBController& store;
        UserDefaults& defaults;
        NotificationCenter& notifications;
        Alert& alert;
    };

    CloudSyncCoordinator(std::shared_ptr<CloudContainer> container, Services services,
                         QObject* parent = nullptr);
    ~CloudSyncCoordinator() override;

    State state() const { return m_state; }
    // The state in a few words, with the reason when unavailable.
    QString stateText() const;

    // StoreSync
    bool hasZoneCache() const override { return m_zoneCache != nullptr; }
    ClipsetSyncCache* clipsetCache() const override;

    // SyncCoordinator
    void reset() override;
    bool isCacheReady() const override;
    void fetchClipsetChanges() override;
    void updateWithNotificationUserInfo(const QVariantMap& userInfo) override;

    std::shared_ptr<ZoneLocalCache> zoneCacheOrNil() const { return m_zoneCache; }
    std::shared_ptr<ClipsetLocalCache> clipsetCacheOrNil() const { return m_clipsetCache; }
    std::optional<CloudRecordID> currentUserRecordID() const { return m_userRecordID; }

Q_SIGNALS:
    void stateChanged(CloudSyncCoordinator::State state);

private:
    void userRecordHandler(bool success, const std::optional<CloudRecordID>& id,
                           const QString& problem);
    void zoneCacheDidChange(const Notification& notification);
    void makeClipsetCache();
    void showAccountUnavailableAlert(const QString& problem);
    void setState(State state, const QString& problem = QString());

    std::shared_ptr<CloudContainer> m_container;
    Services m_services;
    std::optional<CloudRecordID> m_userRecordID;
    std::shared_ptr<ZoneLocalCache> m_zoneCache;
    std::shared_ptr<ClipsetLocalCache> m_clipsetCache;
    State m_state = State::Waiting;
    QString m_problem;
    bool m_inert = false;
};
