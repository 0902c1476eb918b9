#pragma once

#include "platform/cloud/sql/CloudSqlBackend.h"

// The backend of a place that can't be reached from this program at all (its
// module is missing): every call fails with the reason, as a service that
// is unavailable, and nothing is watched.
class UnavailableCloudBackend : public CloudSqlBackend {
public:
    UnavailableCloudBackend(QString reason, CloudSqlStore::Options options = {});
    ~UnavailableCloudBackend() override;

    Account account() override;
    std::unique_ptr<CloudChangeWatch> watchChanges() override;
    QString location() const override;

protected:
    std::unique_ptr<CloudSqlSession> openSession(CloudError* error) override;
    bool announceChange(CloudSqlSession& session) override;

private:
    QString m_reason;
};
