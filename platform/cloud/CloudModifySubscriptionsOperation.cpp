/*
 * Saves and deletes subscriptions in one backend call: execute() keeps the answer in m_result, and
 * deliver() turns it into the arguments of the completion block. When the operation could not run,
 * deliverFailure() calls the block without reading m_result.
 */
#include "platform/cloud/CloudModifySubscriptionsOperation.h"

#include "platform/cloud/CloudResultError.h"

CloudModifySubscriptionsOperation::CloudModifySubscriptionsOperation(
    QList<CloudSubscription> subscriptionsToSave, QStringList subscriptionIDsToDelete)
    : m_save(std::move(subscriptionsToSave)), m_delete(std::move(subscriptionIDsToDelete))
{}

void CloudModifySubscriptionsOperation::execute(CloudBackend& backend)
{
    m_result = backend.modifySubscriptions(m_save, m_delete);
}

void CloudModifySubscriptionsOperation::deliver()
{
    if (!modifySubscriptionsCompletionBlock)
        return;
    if (m_result.error)
        return modifySubscriptionsCompletionBlock(std::nullopt, std::nullopt, m_result.error);
    // A whole-call error has already returned above, so the error built here is either a partial
    // failure or none; the lists can come with a partial failure.
    modifySubscriptionsCompletionBlock(m_result.saved, m_result.deleted,
                                       operationError(std::nullopt, m_result.itemErrors));
}

void CloudModifySubscriptionsOperation::deliverFailure(const CloudError& error)
{
    if (modifySubscriptionsCompletionBlock)
        modifySubscriptionsCompletionBlock(std::nullopt, std::nullopt, error);
}
