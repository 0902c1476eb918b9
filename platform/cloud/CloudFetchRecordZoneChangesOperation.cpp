/*
 * Asks the backend for the changes of each zone in turn, then replays the stored answers as
 * callbacks. execute() fills m_results and deliver() empties the record lists as it goes, so
 * deliver() has to come after it and can't replay the records a second time. deliverFailure() uses
 * the final callback alone.
 */
#include "platform/cloud/CloudFetchRecordZoneChangesOperation.h"

#include "platform/cloud/CloudResultError.h"

CloudFetchRecordZoneChangesOperation::CloudFetchRecordZoneChangesOperation(
    QList<CloudRecordZoneID> zoneIDs,
    QHash<CloudRecordZoneID, ZoneConfiguration> configurationsByRecordZoneID)
    : m_zoneIDs(std::move(zoneIDs)), m_configurations(std::move(configurationsByRecordZoneID))
{}

void CloudFetchRecordZoneChangesOperation::execute(CloudBackend& backend)
{
    for (const CloudRecordZoneID& zoneID : std::as_const(m_zoneIDs)) {
        // value() gives a default configuration for a zone without an entry, so that zone is
        // fetched with a default token.
        m_results.append(backend.fetchZoneChanges(
            zoneID, m_configurations.value(zoneID).previousServerChangeToken));
        // A failure of the whole request ends the run.
        if (m_results.constLast().error)
            break;
    }
}

void CloudFetchRecordZoneChangesOperation::deliver()
{
    QHash<CloudItemID, CloudError> zoneErrors;
    std::optional<CloudError> failure;
    // Results were appended in zone order, so index i names the same zone in both lists; the loop
    // counts results because an early stop leaves fewer of them than zones.
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        CloudBackend::ZoneChanges& result = m_results[i];
        const CloudRecordZoneID zoneID = m_zoneIDs.at(i);
        // With three zones and a whole-request error on the second, the first gets its callbacks,
        // the second and third get none, and the final callback follows.
        if (result.error) {
            failure = result.error;
            break;
        }
        if (!result.zoneError) {
            if (recordChangedBlock)
                for (const CloudRecord& record : std::as_const(result.changed))
                    recordChangedBlock(record);
            if (recordWithIDWasDeletedBlock)
                for (const CloudBackend::Deletion& deletion : std::as_const(result.deleted))
                    recordWithIDWasDeletedBlock(deletion.recordID, deletion.recordType);
            // The token comes after the records and deletions it covers, so a receiver that stores
            // it has already been given them.
            if (recordZoneChangeTokensUpdatedBlock)
                recordZoneChangeTokensUpdatedBlock(zoneID, result.token, QByteArray());
        } else {
            // One zone's error is collected and the loop goes on, so later zones are still
            // delivered.
            zoneErrors.insert(zoneID, *result.zoneError);
        }
        if (recordZoneFetchCompletionBlock)
            recordZoneFetchCompletionBlock(zoneID, result.token, QByteArray(), false,
                                           result.zoneError);
        // The records leave with the callbacks; their asset files go once
        // the receivers let go of them.
        result.changed.clear();
    }
    if (fetchRecordZoneChangesCompletionBlock)
        fetchRecordZoneChangesCompletionBlock(operationError(failure, zoneErrors));
}

void CloudFetchRecordZoneChangesOperation::deliverFailure(const CloudError& error)
{
    if (fetchRecordZoneChangesCompletionBlock)
        fetchRecordZoneChangesCompletionBlock(error);
}
