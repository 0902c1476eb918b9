/*
 * Maps an operation kind to the fixed name its console lines carry. The spelling also steers
 * control flow: handleSyncError and handlePartialError compare these strings to recognise change
 * fetches and deletions, so a name changed here must change there too.
 */
#include "sync/errors/CloudOperationType.h"

QString consoleName(CloudOperationType operation)
{
    switch (operation) {
    case CloudOperationType::accountStatus:
        return QStringLiteral("AccountStatus");
    case CloudOperationType::fetchRecords:
        return QStringLiteral("FetchRecords");
    case CloudOperationType::modifyRecords:
        return QStringLiteral("ModifyRecords");
    case CloudOperationType::deleteRecords:
        return QStringLiteral("DeleteRecords");
    case CloudOperationType::modifyZones:
        return QStringLiteral("ModifyZones");
    case CloudOperationType::deleteZones:
        return QStringLiteral("DeleteZones");
    case CloudOperationType::fetchZones:
        return QStringLiteral("FetchZones");
    case CloudOperationType::modifySubscriptions:
        return QStringLiteral("ModifySubscriptions");
    case CloudOperationType::deleteSubscriptions:
        return QStringLiteral("DeleteSubscriptions");
    case CloudOperationType::fetchChanges:
        return QStringLiteral("FetchChanges");
    case CloudOperationType::fetchUserRecordID:
        return QStringLiteral("FetchUserRecordID");
    }
    // Reached by a value outside the enumerators, such as a cast integer. Callers then get a null
    // string.
    return QString();
}
