/*
 * Stands in front of a real backend and asks take() first in each call that has a Call value.
 * take() counts the call and hands out a planned error if one is left; otherwise the call goes on
 * to the real backend. The mutex guards only the counts and planned failures and is released
 * before the real backend is called.
 */
#include "tests/fakes/FaultyCloudBackend.h"

#include "platform/cloud/CloudChangeWatch.h"

FaultyCloudBackend::FaultyCloudBackend(std::shared_ptr<CloudBackend> real) : m_real(std::move(real))
{}

void FaultyCloudBackend::failNext(Call call, const CloudError& error, int times)
{
    QMutexLocker locker(&m_mutex);
    // Replaces what was planned for this kind of call: 3 failures followed by a request for 1
    // leave 1, not 4.
    m_failures.insert(int(call), {error, times});
}

int FaultyCloudBackend::calls(Call call) const
{
    QMutexLocker locker(&m_mutex);
    return m_calls.value(int(call));
}

std::optional<CloudError> FaultyCloudBackend::take(Call call)
{
    QMutexLocker locker(&m_mutex);
    ++m_calls[int(call)];
    auto found = m_failures.find(int(call));
    // A used-up entry stays in the hash with 0 left. With times = 2 the first two calls fail (2 to
    // 1, 1 to 0) and the third passes.
    if (found == m_failures.end() || found->second <= 0)
        return std::nullopt;
    --found->second;
    return found->first;
}

void FaultyCloudBackend::submit(std::function<void()> work)
{
    m_real->submit(std::move(work));
}

CloudBackend::Account FaultyCloudBackend::account()
{
    if (std::optional<CloudError> error = take(Call::Account))
        return {CloudAccountStatus::CouldNotDetermine, QString(), error};
    return m_real->account();
}

CloudBackend::ZoneFetch FaultyCloudBackend::fetchZones(const QList<CloudRecordZoneID>& zoneIDs)
{
    if (std::optional<CloudError> error = take(Call::FetchZones))
        return {{}, {}, error};
    return m_real->fetchZones(zoneIDs);
}

CloudBackend::ZoneModify FaultyCloudBackend::modifyZones(const QList<CloudRecordZone>& save,
                                                         const QList<CloudRecordZoneID>& remove)
{
    if (std::optional<CloudError> error = take(Call::ModifyZones))
        return {{}, {}, {}, error};
    return m_real->modifyZones(save, remove);
}

CloudBackend::SubscriptionModify
FaultyCloudBackend::modifySubscriptions(const QList<CloudSubscription>& save,
                                        const QStringList& remove)
{
    if (std::optional<CloudError> error = take(Call::ModifySubscriptions))
        return {{}, {}, {}, error};
    return m_real->modifySubscriptions(save, remove);
}

CloudBackend::Subscriptions FaultyCloudBackend::subscriptions()
{
    // Has no Call value, so it can be neither failed nor counted, like submit(), watchChanges()
    // and location().
    return m_real->subscriptions();
}

CloudBackend::RecordModify FaultyCloudBackend::modifyRecords(const QList<CloudRecord>& save,
                                                             const QList<CloudRecordID>& remove,
                                                             bool atomic)
{
    if (std::optional<CloudError> error = take(Call::ModifyRecords))
        return {{}, {}, {}, error};
    return m_real->modifyRecords(save, remove, atomic);
}

CloudBackend::ZoneChanges FaultyCloudBackend::fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                                               const CloudServerChangeToken& since)
{
    // The failed result carries the caller's own token back, so a caller that stores it continues
    // from the same point.
    if (std::optional<CloudError> error = take(Call::FetchZoneChanges))
        return {{}, {}, since, std::nullopt, error};
    return m_real->fetchZoneChanges(zoneID, since);
}

std::unique_ptr<CloudChangeWatch> FaultyCloudBackend::watchChanges()
{
    return m_real->watchChanges();
}

QString FaultyCloudBackend::location() const
{
    return m_real->location();
}
