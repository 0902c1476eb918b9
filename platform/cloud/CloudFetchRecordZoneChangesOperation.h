#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudOperation.h"

#include <QByteArray>
#include <QHash>

#include <functional>
#include <optional>

// Fetches what changed in record zones since a change token per zone: the
// latest version of every record changed since, and the IDs of the records
// deleted since. Without a token it fetches every record of the zone and no
// deletions. All of a zone's changes come in one run (never "more coming").
//
// Callbacks, in order for each zone: every changed record, every deletion,
// the new token, then the zone's completion with the token to keep (on an
// error: the token given, and the error — "change token expired" asks for a
// fetch without a token, "zone not found" for a missing zone). Last the
// operation's completion, whose error is a partial failure keyed by zone ID
// when a zone failed.
class CloudFetchRecordZoneChangesOperation : public CloudOperation {
public:
    struct ZoneConfiguration {
        CloudServerChangeToken previousServerChangeToken;
    };

    CloudFetchRecordZoneChangesOperation(
        QList<CloudRecordZoneID> zoneIDs,
        QHash<CloudRecordZoneID, ZoneConfiguration> configurationsByRecordZoneID = {});

    std::function<void(const CloudRecord& record)> recordChangedBlock;
    std::function<void(const CloudRecordID& recordID, const QString& recordType)>
        recordWithIDWasDeletedBlock;
    std::function<void(const CloudRecordZoneID& zoneID, const CloudServerChangeToken& token,
                       const QByteArray& clientChangeTokenData)>
        recordZoneChangeTokensUpdatedBlock;
    std::function<void(const CloudRecordZoneID& zoneID, const CloudServerChangeToken& token,
                       const QByteArray& clientChangeTokenData, bool moreComing,
                       const std::optional<CloudError>& error)>
        recordZoneFetchCompletionBlock;
    std::function<void(const std::optional<CloudError>& error)>
        fetchRecordZoneChangesCompletionBlock;

protected:
    void execute(CloudBackend& backend) override;
    void deliver() override;
    void deliverFailure(const CloudError& error) override;

private:
    QList<CloudRecordZoneID> m_zoneIDs;
    QHash<CloudRecordZoneID, ZoneConfiguration> m_configurations;
    QList<CloudBackend::ZoneChanges> m_results;
};
