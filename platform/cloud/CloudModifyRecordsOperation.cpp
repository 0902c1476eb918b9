/*
 * Sends a batch of record saves and deletes to the backend and reports the outcome: execute()
 * fills m_result, and deliver() reads it afterwards. deliverFailure() reports an operation that
 * never ran.
 */
#include "platform/cloud/CloudModifyRecordsOperation.h"

#include "platform/cloud/CloudResultError.h"

CloudModifyRecordsOperation::CloudModifyRecordsOperation(QList<CloudRecord> recordsToSave,
                                                         QList<CloudRecordID> recordIDsToDelete)
    : m_save(std::move(recordsToSave)), m_delete(std::move(recordIDsToDelete))
{}

void CloudModifyRecordsOperation::execute(CloudBackend& backend)
{
    // The atomic flag is read only here, so setAtomic() has to come before the operation is
    // queued.
    m_result = backend.modifyRecords(m_save, m_delete, m_atomic);
}

void CloudModifyRecordsOperation::deliver()
{
    // The lists are passed even beside an error, so the receiver has to look at both.
    if (modifyRecordsCompletionBlock)
        modifyRecordsCompletionBlock(m_result.saved, m_result.deleted,
                                     operationError(m_result.error, m_result.itemErrors));
}

void CloudModifyRecordsOperation::deliverFailure(const CloudError& error)
{
    if (modifyRecordsCompletionBlock)
        modifyRecordsCompletionBlock({}, {}, error);
}
