/*
 * Declares the operation that carries subscription changes to the backend, with the request given
 * at construction and the outcome handed to one completion block.
 */
#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudOperation.h"

#include <functional>
#include <optional>

// Saves and deletes subscriptions. Saving one whose ID exists replaces it.
// Per-item errors are keyed by subscription ID.
class CloudModifySubscriptionsOperation : public CloudOperation {
public:
    using Completion =
        std::function<void(const std::optional<QList<CloudSubscription>>& savedSubscriptions,
                           const std::optional<QStringList>& deletedSubscriptionIDs,
                           const std::optional<CloudError>& error)>;

    CloudModifySubscriptionsOperation(QList<CloudSubscription> subscriptionsToSave,
                                      QStringList subscriptionIDsToDelete);

    // Set it before queueing the operation. It may stay empty: the request still runs and its
    // result is dropped.
    Completion modifySubscriptionsCompletionBlock;

protected:
    void execute(CloudBackend& backend) override;
    void deliver() override;
    void deliverFailure(const CloudError& error) override;

private:
    QList<CloudSubscription> m_save;
    QStringList m_delete;
    // Written by execute() on the worker and read by deliver() on the GUI thread, which the queue
    // posts only after execute() has returned.
    CloudBackend::SubscriptionModify m_result;
};
