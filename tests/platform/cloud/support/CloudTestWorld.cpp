/*
 * Gives tests cloud accounts on either backend and blocking calls to work on them. newAccount
 * makes a folder or a server role and puts what is needed to reach it into an Account, which
 * backend and service then turn into objects. The folders, the cluster and the secret store belong
 * to the one CloudTestWorld, so accounts are of use only while it exists. The functions in
 * CloudTestOps queue an asynchronous operation and run the event loop until its completion block
 * has filled a local result. Cluster settings are read when the cluster starts, so they have to be
 * set before the first server account.
 */
#include "CloudTestWorld.h"

#include "PostgresCluster.h"
#include "Tools.h"
#include "tests/fakes/FakeSecretStore.h"

#include "platform/cloud/CloudFetchRecordZoneChangesOperation.h"
#include "platform/cloud/CloudFetchRecordZonesOperation.h"
#include "platform/cloud/CloudModifyRecordZonesOperation.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudModifySubscriptionsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "platform/cloud/CloudService.h"
#include "platform/cloud/embedded/EmbeddedCloudBackend.h"
#include "platform/cloud/postgres/PostgresCloudBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUuid>

QString kindName(CloudBackendKind kind)
{
    return kind == CloudBackendKind::Embedded ? QStringLiteral("Embedded")
                                              : QStringLiteral("Postgres");
}

CloudTestWorld& CloudTestWorld::instance()
{
    // Made on the first call and destroyed at the end of the program, and with it the temporary
    // folders.
    static CloudTestWorld world;
    return world;
}

CloudTestWorld::CloudTestWorld() : m_secrets(std::make_unique<FakeSecretStore>()) {}

FakeSecretStore& CloudTestWorld::secrets()
{
    return *m_secrets;
}

PostgresCluster* CloudTestWorld::cluster(QString* error)
{
    // A failed start is remembered by its message: once m_clusterError is filled, later calls skip
    // the start and give the same reason. The options are read here alone, so changing them after
    // a successful start has no effect.
    if (!m_cluster && m_clusterError.isEmpty()) {
        auto cluster = std::make_unique<PostgresCluster>();
        PostgresCluster::Options options;
        options.durable = m_durable;
        if (m_maxConnections > 0)
            options.maxConnections = m_maxConnections;
        // The member is set only after a start that worked, so a non-null m_cluster is a started
        // one.
        if (cluster->start(&m_clusterError, options))
            m_cluster = std::move(cluster);
    }
    // On success error is left as it was, so a caller who tells failure by its text has to pass in
    // an empty string.
    if (!m_cluster && error)
        *error = m_clusterError;
    return m_cluster.get();
}

CloudTestWorld::Account CloudTestWorld::newAccount(CloudBackendKind kind, QString* error)
{
    Account account;
    account.kind = kind;
    if (kind == CloudBackendKind::Embedded) {
        // QTemporaryDir removes its folder when destroyed, so the world keeps it and the account
        // carries only a path. That path is a child of the folder and isn't created here.
        m_folders.push_back(std::make_unique<QTemporaryDir>());
        account.configuration.localFolder = m_folders.back()->filePath(QStringLiteral("Cloud"));
        return account;
    }
    PostgresCluster* server = cluster(error);
    if (!server)
        return account;
    // The counter gives account1, account2 and so on, and moves on even when createRole then
    // fails, so no number is used twice.
    account.role = server->roleName(QStringLiteral("account%1").arg(++m_roles));
    account.password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!server->createRole(account.role, account.password, error))
        return account;
    // Set only once the role exists: after a failure the configuration is still the default one,
    // though role and password are filled.
    account.configuration.serverAddress = server->uri(account.role);
    // The address above is built from the role alone; the password goes separately into the store
    // that backend and service hand on. Port and role are part of the key, so each account has its
    // own entry.
    m_secrets->store(
        {QStringLiteral("sync"), QStringLiteral("127.0.0.1:%1").arg(server->port()), account.role},
        QStringLiteral("test"), account.password);
    return account;
}

std::shared_ptr<CloudBackend> CloudTestWorld::backend(const Account& account,
                                                      CloudSqlStore::Options options)
{
    // The configuration decides here, not account.kind. The server backend gets a bare pointer to
    // the world's secret store, so it must not outlive the world.
    if (account.configuration.usesServer())
        return std::make_shared<PostgresCloudBackend>(account.configuration.serverAddress,
                                                      m_secrets.get(), options);
    return std::make_shared<EmbeddedCloudBackend>(account.configuration.localFolder, options);
}

std::unique_ptr<CloudService> CloudTestWorld::service(const Account& account,
                                                      CloudSqlStore::Options options)
{
    auto service = std::make_unique<CloudService>(account.configuration, m_secrets.get(),
                                                  QStringLiteral("test.container"));
    // Set before the service is handed out, so the caller can't use it without them.
    service->setBackendOptions(options);
    return service;
}

PushCounter::PushCounter(CloudService& service)
{
    // With m_context as receiver, Qt drops the connection when the counter goes. It is declared
    // after received and so destroyed first, which keeps the lambda from appending to a dead list.
    QObject::connect(&service, &CloudService::remoteNotificationReceived, &m_context,
                     [this](const QVariantMap& userInfo) { received.append(userInfo); });
}

namespace CloudTestOps {

namespace {

constexpr int waitMs = 30000;

// Takes finished by reference because the completion block sets it while the loop runs. Nothing is
// returned on a timeout; the caller sees it by the flag still being false.
template <typename Operation>
void run(const std::shared_ptr<CloudDatabase>& database,
         const std::shared_ptr<Operation>& operation, const bool& finished)
{
    CloudOperationQueue queue;
    // The database goes in first, so the operation has it whenever the queue starts it.
    operation->setDatabase(database);
    queue.addOperation(operation);
    // The completion comes as an event on this thread: sleep until an event
    // comes rather than polling, so a fast backend is measured as fast. The
    // timer bounds each sleep.
    QDeadlineTimer deadline(waitMs);
    QTimer wake;
    // WaitForMoreEvents knows nothing of the deadline. A tick every 50 ms wakes it to check the
    // condition again, so a completion that never comes ends the wait after about 30000 ms.
    wake.start(50);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// Empty in three cases: no error, an error that isn't partial, and a partial one that doesn't name
// the item. Look at error too before taking an item as saved.
std::optional<CloudError> Modified::itemError(const CloudItemID& item) const
{
    if (!error || !error->hasPartialErrors())
        return std::nullopt;
    const auto errors = error->partialErrorsByItemID();
    if (!errors.contains(item))
        return std::nullopt;
    return errors.value(item);
}

Modified modifyRecords(const std::shared_ptr<CloudDatabase>& database,
                       const QList<CloudRecord>& save, const QList<CloudRecordID>& remove,
                       bool atomic)
{
    Modified result;
    auto operation = std::make_shared<CloudModifyRecordsOperation>(save, remove);
    operation->setAtomic(atomic);
    operation->modifyRecordsCompletionBlock = [&result](const QList<CloudRecord>& saved,
                                                        const QList<CloudRecordID>& deleted,
                                                        const std::optional<CloudError>& error) {
        result.saved = saved;
        result.deleted = deleted;
        result.error = error;
        result.finished = true;
    };
    // After a timeout error is empty as well, so a test should check finished before it reads a
    // missing error as success.
    run(database, operation, result.finished);
    return result;
}

std::optional<CloudRecord> Changes::record(const QString& name) const
{
    // Only the name is compared, which is enough since fetchChanges asks for a single zone. If a
    // name is listed twice, the first wins.
    for (const CloudRecord& record : changed)
        if (record.recordID().recordName() == name)
            return record;
    return std::nullopt;
}

Changes fetchChanges(const std::shared_ptr<CloudDatabase>& database,
                     const CloudRecordZoneID& zoneID, const CloudServerChangeToken& since)
{
    Changes result;
    auto operation = std::make_shared<CloudFetchRecordZoneChangesOperation>(
        QList<CloudRecordZoneID>{zoneID},
        QHash<CloudRecordZoneID, CloudFetchRecordZoneChangesOperation::ZoneConfiguration>{
            {zoneID, {since}}});
    operation->recordChangedBlock = [&result](const CloudRecord& record) {
        result.changed.append(record);
    };
    operation->recordWithIDWasDeletedBlock = [&result](const CloudRecordID& id, const QString&) {
        result.deleted.append(id);
    };
    // Errors come on two levels, the zone's here and the whole operation's below. Only the outer
    // completion sets finished, as the wait has to last until the operation is done.
    operation->recordZoneFetchCompletionBlock =
        [&result](const CloudRecordZoneID&, const CloudServerChangeToken& token, const QByteArray&,
                  bool, const std::optional<CloudError>& error) {
            result.token = token;
            result.zoneError = error;
        };
    operation->fetchRecordZoneChangesCompletionBlock =
        [&result](const std::optional<CloudError>& error) {
            result.error = error;
            result.finished = true;
        };
    run(database, operation, result.finished);
    return result;
}

Zones fetchZones(const std::shared_ptr<CloudDatabase>& database,
                 const QList<CloudRecordZoneID>& zoneIDs)
{
    Zones result;
    auto operation = std::make_shared<CloudFetchRecordZonesOperation>(zoneIDs);
    operation->fetchRecordZonesCompletionBlock =
        [&result](const std::optional<CloudFetchRecordZonesOperation::Zones>& zones,
                  const std::optional<CloudError>& error) {
            result.zones = zones;
            result.error = error;
            result.finished = true;
        };
    run(database, operation, result.finished);
    return result;
}

namespace {

// Runs an operation whose completion's last argument is its error.
template <typename Operation, typename Block>
std::optional<CloudError> errorOf(const std::shared_ptr<CloudDatabase>& database,
                                  const std::shared_ptr<Operation>& operation,
                                  Block Operation::*block)
{
    // The completion is reached through a member pointer, and the generic lambda ignores its first
    // two arguments, so one function serves operations with different completion types.
    bool finished = false;
    std::optional<CloudError> result;
    (*operation).*block = [&](const auto&, const auto&, const std::optional<CloudError>& error) {
        result = error;
        finished = true;
    };
    run(database, operation, finished);
    // An empty optional means success to the callers, who have no flag to look at, so a timeout
    // has to become an error.
    if (!finished)
        return CloudError(CloudErrorCode::InternalError, QStringLiteral("timed out"));
    return result;
}

} // namespace

std::optional<CloudError> createZone(const std::shared_ptr<CloudDatabase>& database,
                                     const CloudRecordZoneID& zoneID)
{
    return errorOf(database,
                   std::make_shared<CloudModifyRecordZonesOperation>(
                       QList<CloudRecordZone>{CloudRecordZone(zoneID)}, QList<CloudRecordZoneID>()),
                   &CloudModifyRecordZonesOperation::modifyRecordZonesCompletionBlock);
}

std::optional<CloudError> saveSubscription(const std::shared_ptr<CloudDatabase>& database,
                                           const QString& subscriptionID)
{
    return errorOf(database,
                   std::make_shared<CloudModifySubscriptionsOperation>(
                       QList<CloudSubscription>{CloudSubscription(subscriptionID)}, QStringList()),
                   &CloudModifySubscriptionsOperation::modifySubscriptionsCompletionBlock);
}

} // namespace CloudTestOps
