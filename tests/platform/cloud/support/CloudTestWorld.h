#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudConfiguration.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/sql/CloudSqlStore.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>

class CloudService;
class FakeSecretStore;
class PostgresCluster;

// Where a test's cloud data lives: the embedded file, or the throw-away
// PostgreSQL cluster of the test program.
enum class CloudBackendKind { Embedded, Postgres };
QString kindName(CloudBackendKind kind);

// The test program's places for cloud accounts. Each new account is a
// place of its own: a new folder, or a new role (its password in the fake
// keyring) on the one cluster, started on first use.
class CloudTestWorld {
public:
    struct Account {
        CloudBackendKind kind;
        CloudConfiguration configuration;
        QString role;
        QString password;
    };

    static CloudTestWorld& instance();

    // The cluster, started on first use; null with the reason when it
    // can't be. Benchmarks ask for a durable one (fsync on) before.
    PostgresCluster* cluster(QString* error);
    void setDurableCluster(bool durable) { m_durable = durable; }
    void setClusterMaxConnections(int connections) { m_maxConnections = connections; }
    FakeSecretStore& secrets();

    // A new account; an empty configuration (and the reason) on failure.
    Account newAccount(CloudBackendKind kind, QString* error);
    // The backend of an account, as the service makes it.
    std::shared_ptr<CloudBackend> backend(const Account& account,
                                          CloudSqlStore::Options options = {});
    std::unique_ptr<CloudService> service(const Account& account,
                                          CloudSqlStore::Options options = {});

private:
    CloudTestWorld();
    std::unique_ptr<PostgresCluster> m_cluster;
    QString m_clusterError;
    std::unique_ptr<FakeSecretStore> m_secrets;
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
    int m_roles = 0;
    bool m_durable = false;
    // 0: the cluster's own number.
    int m_maxConnections = 0;
};

// The pushes a service delivers while this lives.
class PushCounter {
public:
    explicit PushCounter(CloudService& service);
    int count() const { return int(received.size()); }
    QList<QVariantMap> received;

private:
    QObject m_context;
};

// Blocking forms of the operations, for tests: each adds the operation to a
// queue and runs the event loop until its completion ran (or 30 s passed).
namespace CloudTestOps {

struct Modified {
    bool finished = false;
    QList<CloudRecord> saved;
    QList<CloudRecordID> deleted;
    std::optional<CloudError> error;
    // The per-item error of an item, when the error is a partial failure.
    std::optional<CloudError> itemError(const CloudItemID& item) const;
};
Modified modifyRecords(const std::shared_ptr<CloudDatabase>& database,
                       const QList<CloudRecord>& save, const QList<CloudRecordID>& remove = {},
                       bool atomic = true);

struct Changes {
    bool finished = false;
    QList<CloudRecord> changed;
    QList<CloudRecordID> deleted;
    CloudServerChangeToken token;
    std::optional<CloudError> zoneError;
    std::optional<CloudError> error;
    // The changed record of that name, if any.
    std::optional<CloudRecord> record(const QString& name) const;
};
Changes fetchChanges(const std::shared_ptr<CloudDatabase>& database,
                     const CloudRecordZoneID& zoneID, const CloudServerChangeToken& since = {});

struct Zones {
    bool finished = false;
    std::optional<QHash<CloudRecordZoneID, CloudRecordZone>> zones;
    std::optional<CloudError> error;
};
Zones fetchZones(const std::shared_ptr<CloudDatabase>& database,
                 const QList<CloudRecordZoneID>& zoneIDs);
// Makes the zone; the error when it could not.
std::optional<CloudError> createZone(const std::shared_ptr<CloudDatabase>& database,
                                     const CloudRecordZoneID& zoneID);
std::optional<CloudError> saveSubscription(const std::shared_ptr<CloudDatabase>& database,
                                           const QString& subscriptionID);

} // namespace CloudTestOps
