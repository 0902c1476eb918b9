#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudOperation.h"

#include <functional>
#include <optional>

// Saves and deletes records. A save of a record with a change tag replaces
// exactly that version on the server; a save of a new record fails when the
// server has one of that ID. Failed items come back as a partial failure
// (code 2) whose per-item errors are keyed by record ID. Atomic by default:
// one failed item leaves everything as it was and fails the others with
// "batch request failed".
class CloudModifyRecordsOperation : public CloudOperation {
public:
    using Completion = std::function<void(const QList<CloudRecord>& savedRecords,
                                          const QList<CloudRecordID>& deletedRecordIDs,
                                          const std::optional<CloudError>& error)>;

    CloudModifyRecordsOperation(QList<CloudRecord> recordsToSave,
                                QList<CloudRecordID> recordIDsToDelete);

    QList<CloudRecord> recordsToSave() const { return m_save; }
    QList<CloudRecordID> recordIDsToDelete() const { return m_delete; }
    bool isAtomic() const { return m_atomic; }
    void setAtomic(bool atomic) { m_atomic = atomic; }

    Completion modifyRecordsCompletionBlock;

protected:
    void execute(CloudBackend& backend) override;
    void deliver() override;
    void deliverFailure(const CloudError& error) override;

private:
    QList<CloudRecord> m_save;
    QList<CloudRecordID> m_delete;
    bool m_atomic = true;
    CloudBackend::RecordModify m_result;
};
