#pragma once

#include "platform/cloud/CloudRecordZone.h"
#include "platform/cloud/CloudServerChangeToken.h"
#include "sync/cache/BaseLocalCache.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CloudContainer;
class CloudDatabase;

// The first cache of sync: it saves the private database's subscription
// (so other clients' changes come as pushes), fetches the application's
// record zone, makes it when it does not exist, keeps the known zones, and
// announces each change of them with zoneCacheChanged() (carrying
// ZoneCacheChanges when it made the zone). A failed step is tried again
// after a pause that doubles up to a bound; status() says where the cache
// stands, for the sync pane.
class ZoneLocalCache : public BaseLocalCache, public std::enable_shared_from_this<ZoneLocalCache> {
public:
    static constexpr QLatin1StringView appZoneName{"com.corvalstone.coredata.cloudkit"};

    enum class State {
        Subscribing,
        FetchingZone,
        CreatingZone,
        // The zone list holds the app zone.
        Ready,
        // A step failed; it is tried again after a pause.
        Waiting,
    };
    struct Status {
        State state = State::Subscribing;
        // Failed tries of the step in a row (0 when the last one worked).
        int failures = 0;
        // The pause before the next try, while waiting.
        int retryInMs = 0;
        // The last failure, for a console line or the pane.
        QString lastError;
    };
    struct RetryPolicy {
        int firstPauseMs = 2000;
        int longestPauseMs = 300000;
    };

    // The zone cache of the container's private database; it starts with
    // the subscription at once.
    static std::shared_ptr<ZoneLocalCache> create(std::shared_ptr<CloudContainer> container,
                                                  LocalCacheEvents& events)
    {
        return create(std::move(container), events, RetryPolicy());
    }
    static std::shared_ptr<ZoneLocalCache> create(std::shared_ptr<CloudContainer> container,
                                                  LocalCacheEvents& events, RetryPolicy retry);
    ~ZoneLocalCache() override;

    // Run inside a reader block: the private database and the app zone, or
    // nothing when the zone list has no app zone.
    struct AppZone {
        std::shared_ptr<CloudDatabase> database;
        std::optional<CloudRecordZone> zone;
    };
    AppZone appZone() const;
    // Run inside a reader block: the known zones, by name.
    QList<CloudRecordZone> zones() const { return m_database.zones; }

    // The private database when the ID is its subscription ID ("Private").
    std::shared_ptr<CloudDatabase> databaseForSubscriptionID(const QString& subscriptionID) const;

    // Fetches the app zone; a found zone joins the list, none makes it
    // (then the completion is not called). The completion gets the fetched
    // zones, empty on a failure.
    void fetchZone(const std::shared_ptr<CloudDatabase>& database,
                   std::function<void(const QList<CloudRecordZone>&)> completion = {});
    // Makes the app zone on the server.
    void createZone(const std::shared_ptr<CloudDatabase>& database);

    std::shared_ptr<CloudContainer> container() const { return m_container; }
    Status status() const { return m_status; }
    // Told every change of status(), on the GUI thread.
    std::function<void(const Status&)> statusChanged;

private:
    struct Database {
        CloudServerChangeToken serverChangeToken;
        std::shared_ptr<CloudDatabase> cloudDatabase;
        QList<CloudRecordZone> zones;
    };

    ZoneLocalCache(std::shared_ptr<CloudContainer> container, LocalCacheEvents& events,
                   RetryPolicy retry);
    void subscribe();
    void fetchAppZone();
    void mergeZones(const QList<CloudRecordZone>& fetched);
    void addZone(const CloudRecordZone& zone);
    void setState(State state);
    void retryLater(const QString& why, std::function<void(ZoneLocalCache&)> step);

    std::shared_ptr<CloudContainer> m_container;
    Database m_database;
    RetryPolicy m_retry;
    Status m_status;
    QObject m_timers;
};
