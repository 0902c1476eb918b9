#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudOperation.h"

#include <functional>
#include <optional>

// Fetches record zones by ID. A zone that does not exist is a partial
// failure with "zone not found" for its ID; the zones found are in the
// result, which is absent only when the whole request failed.
class CloudFetchRecordZonesOperation : public CloudOperation {
public:
    using Zones = QHash<CloudRecordZoneID, CloudRecordZone>;
    using Completion =
        std::function<void(const std::optional<Zones>& zones, const std::optional<CloudError>&)>;

    explicit CloudFetchRecordZonesOperation(QList<CloudRecordZoneID> zoneIDs);

    QList<CloudRecordZoneID> recordZoneIDs() const { return m_zoneIDs; }

    Completion fetchRecordZonesCompletionBlock;

protected:
    void execute(CloudBackend& backend) override;
    void deliver() override;
    void deliverFailure(const CloudError& error) override;

private:
    QList<CloudRecordZoneID> m_zoneIDs;
    CloudBackend::ZoneFetch m_result;
};
