#pragma once

#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CloudOperationQueue;

// The subscription ID of a database: the name of its scope ("Public",
// "Private", "Shared"). Any other scope is a programming error that stops
// the program.
QString subscriptionIDForScope(CloudDatabase::Scope scope);

// Saves a database subscription with the given ID, whose pushes show the
// alert "Tessarine (<ID>) was changed!" and no badge. The operation runs on
// the queue when one is given, else on the database's own; the completion
// gets the operation's error or nothing.
void saveDatabaseSubscription(const std::shared_ptr<CloudDatabase>& database,
                              const QString& subscriptionID, CloudOperationQueue* operationQueue,
                              std::function<void(const std::optional<CloudError>&)> completion);
