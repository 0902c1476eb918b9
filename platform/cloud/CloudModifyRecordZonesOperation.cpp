/*
 * Runs one request to save and delete zones: execute() stores the backend's answer in m_result on
 * a worker thread, and deliver() later hands it to the completion block on the GUI thread.
 * deliverFailure() stands in for both when the request could not run.
 */
#include "platform/cloud/CloudModifyRecordZonesOperation.h"

#include "platform/cloud/CloudResultError.h"

CloudModifyRecordZonesOperation::CloudModifyRecordZonesOperation(
    QList<CloudRecordZone> zonesToSave, QList<CloudRecordZoneID> zoneIDsToDelete)
    : m_save(std::move(zonesToSave)), m_delete(std::move(zoneIDsToDelete))
{}

void CloudModifyRecordZonesOperation::execute(CloudBackend& backend)
{
    m_result = backend.modifyZones(m_save, m_delete);
}

void CloudModifyRecordZonesOperation::deliver()
{
    if (!modifyRecordZonesCompletionBlock)
        return;
    // Both lists are passed as nullopt here, which a receiver can tell from the empty lists of a
    // call that changed nothing.
    if (m_result.error)
        return modifyRecordZonesCompletionBlock(std::nullopt, std::nullopt, m_result.error);
    modifyRecordZonesCompletionBlock(m_result.saved, m_result.deleted,
                                     operationError(std::nullopt, m_result.itemErrors));
}

void CloudModifyRecordZonesOperation::deliverFailure(const CloudError& error)
{
    if (modifyRecordZonesCompletionBlock)
        modifyRecordZonesCompletionBlock(std::nullopt, std::nullopt, error);
}
