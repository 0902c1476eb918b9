#pragma once

#include "platform/cloud/CloudError.h"

#include <QHash>

#include <optional>

// The error an operation reports: the whole call's error, else a partial
// failure when some items failed, else none.
std::optional<CloudError> operationError(const std::optional<CloudError>& error,
                                         const QHash<CloudItemID, CloudError>& itemErrors);
