/*
 * Fetches the zones in one backend call, keeps the answer in m_result and reports it through a
 * single completion.
 */
#include "platform/cloud/CloudFetchRecordZonesOperation.h"

#include "platform/cloud/CloudResultError.h"

CloudFetchRecordZonesOperation::CloudFetchRecordZonesOperation(QList<CloudRecordZoneID> zoneIDs)
    : m_zoneIDs(std::move(zoneIDs))
{}

void CloudFetchRecordZonesOperation::execute(CloudBackend& backend)
{
    m_result = backend.fetchZones(m_zoneIDs);
}

void CloudFetchRecordZonesOperation::deliver()
{
    if (!fetchRecordZonesCompletionBlock)
        return;
    // Zones found are passed on even when other IDs failed; an absent value marks a failed
    // request, while an empty table means that none was found.
    std::optional<Zones> zones;
    if (!m_result.error)
        zones = m_result.zones;
    fetchRecordZonesCompletionBlock(zones, operationError(m_result.error, m_result.itemErrors));
}

void CloudFetchRecordZonesOperation::deliverFailure(const CloudError& error)
{
    if (fetchRecordZonesCompletionBlock)
        fetchRecordZonesCompletionBlock(std::nullopt, error);
}
