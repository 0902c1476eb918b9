/*
 * Stands in for a store that can't be reached: openSession() makes no session and reports the
 * stored reason, so there is no change to announce or watch.
 */
#include "platform/cloud/UnavailableCloudBackend.h"

#include "platform/cloud/CloudChangeWatch.h"

UnavailableCloudBackend::UnavailableCloudBackend(QString reason, CloudSqlStore::Options options)
    : CloudSqlBackend(options, 1), m_reason(std::move(reason))
{
    // Called here because a virtual call in the base constructor would not reach this class's
    // location().
    setLocation(location());
}

UnavailableCloudBackend::~UnavailableCloudBackend()
{
    // Must run in this destructor, while m_reason and the overrides still exist.
    waitForWorkers();
}

CloudBackend::Account UnavailableCloudBackend::account()
{
    return storeAccount();
}

std::unique_ptr<CloudChangeWatch> UnavailableCloudBackend::watchChanges()
{
    return nullptr;
}

QString UnavailableCloudBackend::location() const
{
    return QStringLiteral("the sync server");
}

std::unique_ptr<CloudSqlSession> UnavailableCloudBackend::openSession(CloudError* error)
{
    *error = CloudError(CloudErrorCode::ServiceUnavailable, m_reason);
    return nullptr;
}

bool UnavailableCloudBackend::announceChange(CloudSqlSession&)
{
    return false;
}
