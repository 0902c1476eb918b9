#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/sql/CloudSqlGroupCommit.h"
#include "platform/cloud/sql/CloudSqlSession.h"
#include "platform/cloud/sql/CloudSqlStore.h"

#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <vector>

// A backend whose data lives in an SQL database: a few worker threads, each
// call on a connection of its own taken from a small pool. A connection that
// broke is dropped and the next call opens a new one; the first failure of
// an outage and its end each give one console line. Record changes made at
// the same moment share one transaction (group commit).
class CloudSqlBackend : public CloudBackend {
public:
    ~CloudSqlBackend() override;

    void submit(std::function<void()> work) override;
    ZoneFetch fetchZones(const QList<CloudRecordZoneID>& zoneIDs) override;
    ZoneModify modifyZones(const QList<CloudRecordZone>& save,
                           const QList<CloudRecordZoneID>& remove) override;
    SubscriptionModify modifySubscriptions(const QList<CloudSubscription>& save,
                                           const QStringList& remove) override;
    Subscriptions subscriptions() override;
    RecordModify modifyRecords(const QList<CloudRecord>& save, const QList<CloudRecordID>& remove,
                               bool atomic) override;
    ZoneChanges fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                 const CloudServerChangeToken& since) override;

    // Several modify-records requests in one transaction, each with its own
    // result (see CloudSqlStore::modifyRecordBatch()). modifyRecords() goes
    // through it with whatever other requests are made at the same moment.
    QList<RecordModify> modifyRecordBatch(const QList<CloudSqlStore::RecordRequest>& requests);

    // A random ID of this backend object, which marks the changes it makes
    // so its own watch can tell them from other clients' changes.
    QString clientID() const { return m_clientID; }

protected:
    CloudSqlBackend(CloudSqlStore::Options options, int workers);
    // For the constructors of subclasses, once their own fields are set.
    void setLocation(const QString& location);
    // For the destructors of subclasses, before their own fields go: waits
    // for the work already submitted.
    void waitForWorkers() { m_pool.waitForDone(); }

    // A new connection, set up and with the tables in place; null with the
    // error on failure.
    virtual std::unique_ptr<CloudSqlSession> openSession(CloudError* error) = 0;
    // Tells other clients, inside a write transaction, that data changed.
    virtual bool announceChange(CloudSqlSession& session) = 0;

    // A connection for one call: an idle one of the pool, else a new one;
    // null with the error when none can be had. Backends that keep their
    // connections otherwise take and give back their own way.
    virtual std::unique_ptr<CloudSqlSession> takeSession(CloudError* error);
    // Back after the call; a broken connection is dropped.
    virtual void giveBack(std::unique_ptr<CloudSqlSession> session);

    // The account as the store sees it: available, with the store's
    // identity as its user record name, or the error that keeps it out.
    Account storeAccount();

private:
    // Runs fn with a pooled connection, or fail with the error when none
    // can be had. A connection that broke during fn is dropped, not pooled.
    template <typename Result>
    Result withSession(const std::function<Result(CloudSqlSession&)>& fn,
                       const std::function<Result(const CloudError&)>& fail);
    // Console lines for an outage: one when it starts, one when it ends.
    void noteFailure(const CloudError& error);
    void noteSuccess();

    QString m_clientID;
    CloudSqlStore::Options m_options;
    std::unique_ptr<CloudSqlStore> m_store;
    CloudSqlGroupCommit m_recordWrites;
    QThreadPool m_pool;
    QMutex m_mutex;
    std::vector<std::unique_ptr<CloudSqlSession>> m_idle;
    bool m_failing = false;
};
