/*
 * Folds the two error sources of a call into one; when both are present, the per-item errors are
 * dropped.
 */
#include "platform/cloud/CloudResultError.h"

std::optional<CloudError> operationError(const std::optional<CloudError>& error,
                                         const QHash<CloudItemID, CloudError>& itemErrors)
{
    if (error)
        return error;
    if (!itemErrors.isEmpty())
        return CloudError::partialFailure(itemErrors);
    return std::nullopt;
}
