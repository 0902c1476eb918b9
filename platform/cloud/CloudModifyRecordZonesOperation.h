#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudOperation.h"

#include <functional>
#include <optional>

// Creates and deletes record zones. Saving a zone that exists keeps it as it
// is; deleting one removes every record in it.
class CloudModifyRecordZonesOperation : public CloudOperation {
public:
    using Completion = std::function<void(const std::optional<QList<CloudRecordZone>>& savedZones,
                                          const std::optional<QList<CloudRecordZoneID>>& deleted,
                                          const std::optional<CloudError>& error)>;

    CloudModifyRecordZonesOperation(QList<CloudRecordZone> zonesToSave,
                                    QList<CloudRecordZoneID> zoneIDsToDelete);

    Completion modifyRecordZonesCompletionBlock;

protected:
    void execute(CloudBackend& backend) override;
    void deliver() override;
    void deliverFailure(const CloudError& error) override;

private:
    QList<CloudRecordZone> m_save;
    QList<CloudRecordZoneID> m_delete;
    CloudBackend::ZoneModify m_result;
};
