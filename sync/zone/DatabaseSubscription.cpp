/*
 * Names a cloud database's subscription after its scope and saves it with an operation that
 * modifies just that one subscription. ZoneLocalCache uses both functions and later compares IDs
 * with the same names, so a changed name no longer matches subscriptions saved before.
 */
#include "sync/zone/DatabaseSubscription.h"

#include "platform/cloud/CloudModifySubscriptionsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"

QString subscriptionIDForScope(CloudDatabase::Scope scope)
{
    switch (scope) {
    case CloudDatabase::Scope::Public:
        return QStringLiteral("Public");
    case CloudDatabase::Scope::Private:
        return QStringLiteral("Private");
    case CloudDatabase::Scope::Shared:
        return QStringLiteral("Shared");
    }
    // The switch has no default, and qFatal() ends the program, so the function never returns
    // without a value.
    qFatal("Unsupported database scope!");
}

void saveDatabaseSubscription(const std::shared_ptr<CloudDatabase>& database,
                              const QString& subscriptionID, CloudOperationQueue* operationQueue,
                              std::function<void(const std::optional<CloudError>&)> completion)
{
    CloudSubscription subscription(subscriptionID);
    subscription.setNotificationInfo(
        {QStringLiteral("Tessarine (") + subscriptionID + QStringLiteral(") was changed!"), false});
    auto operation = std::make_shared<CloudModifySubscriptionsOperation>(
        QList<CloudSubscription>{subscription}, QStringList());
    operation->modifySubscriptionsCompletionBlock =
        [completion = std::move(completion)](const auto&, const auto&,
                                             const std::optional<CloudError>& error) {
            if (completion)
                completion(error);
        };
    // An operation on a given queue has to carry its database, which is set before it is added.
    if (operationQueue) {
        operation->setDatabase(database);
        operationQueue->addOperation(operation);
    } else {
        database->addOperation(operation);
    }
}
