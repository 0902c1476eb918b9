/*
 * Decides what becomes of a failed cloud operation: which line reaches the console and whether the
 * caller gets an error back. handleSyncError separates partial failures from whole ones; a partial
 * failure is reduced to one per-item error and passed to handlePartialError, which picks its line
 * by error code. Both tell operations apart by their consoleName text, and neither keeps state
 * between calls.
 */
#include "sync/errors/SyncErrorHandling.h"

#include "platform/core/Dispatch.h"

#include <QDebug>

namespace {

void printLine(const QString& line)
{
    // noquote() keeps QDebug from putting the string in quotation marks and escaping characters
    // inside it.
    qWarning().noquote() << line;
}

} // namespace

void showErrorAlert(const QString& message)
{
    Dispatch::mainAsync([message] { Q_UNUSED(message); });
}

std::optional<CloudError> handleSyncError(const std::optional<CloudError>& error,
                                          CloudOperationType operation,
                                          const std::optional<QList<CloudItemID>>& affectedIDs,
                                          bool alert)
{
    if (!error)
        return std::nullopt;
    if (error->hasPartialErrors()) {
        if (!affectedIDs)
            return std::nullopt;
        const QHash<CloudItemID, CloudError> perItem = error->partialErrorsByItemID();
        // The order of affectedIDs decides, not that of the hash. With affected items A, B, C and
        // errors for B and C, A is skipped, B's error is handled and C's is never looked at.
        for (const CloudItemID& item : *affectedIDs) {
            const auto found = perItem.constFind(item);
            if (found == perItem.constEnd())
                continue;
            // Only the first affected item that has an error counts.
            if (!found->isCloudError())
                return std::nullopt;
            return handlePartialError(*found, operation, alert);
        }
        return std::nullopt;
    }
    const QString name = consoleName(operation);
    // This has to come before the alert and the line below to stay silent. The same two codes from
    // a FetchRecords call go on and are printed.
    if (name == QLatin1String("FetchChanges") &&
        (error->is(CloudErrorCode::ChangeTokenExpired) || error->is(CloudErrorCode::ZoneNotFound)))
        return error;
    if (alert)
        showErrorAlert(error->message());
    printLine(name + QStringLiteral(" operation error: ") + error->description());
    if (!error->isCloudError())
        return std::nullopt;
    return error;
}

std::optional<CloudError> handlePartialError(const CloudError& error, CloudOperationType operation,
                                             bool alert)
{
    const QString name = consoleName(operation);
    // Tested ahead of the switch, whose UnknownItem case would print a line and hand the error
    // back.
    const bool deletion = name == QLatin1String("DeleteZones") ||
                          name == QLatin1String("DeleteRecords") ||
                          name == QLatin1String("DeleteSubscriptions");
    // Deleting what is already gone counts as done.
    if (deletion && error.is(CloudErrorCode::UnknownItem))
        return std::nullopt;
    // The switch reads the bare code and doesn't look at the domain; handleSyncError has ruled out
    // other domains before it calls.
    switch (CloudErrorCode(error.code())) {
    case CloudErrorCode::ServerRecordChanged:
        printLine(QStringLiteral(
            "Server record changed. Consider using serverRecord and ignore this error!"));
        break;
    case CloudErrorCode::ZoneNotFound:
        printLine(QStringLiteral("Zone not found. May have been deleted. Probably ignore!"));
        break;
    case CloudErrorCode::UnknownItem:
        printLine(QStringLiteral("Unknown item. May have been deleted. Probably ignore!"));
        break;
    case CloudErrorCode::BatchRequestFailed:
        printLine(QStringLiteral("Atomic failure!"));
        break;
    default:
        if (alert)
            showErrorAlert(error.message());
        printLine(name + QStringLiteral(" operation error: ") + error.description());
    }
    return error;
}
