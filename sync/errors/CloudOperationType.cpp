#include "sync/errors/CloudOperationType.h"

QString consoleName(CloudKitOperationType operation)
{
    switch (operation) {
    case CloudKitOperationType::accountStatus:
        return QStringLiteral("AccountStatus");
    case CloudKitOperationType::fetchRecords:
        return QStringLiteral("FetchRecords");
    case CloudKitOperationType::modifyRecords:
        return QStringLiteral("ModifyRecords");
    case CloudKitOperationType::deleteRecords:
        return QStringLiteral("DeleteRecords");
    case CloudKitOperationType::modifyZones:
        return QStringLiteral("ModifyZones");
    case CloudKitOperationType::deleteZones:
        return QStringLiteral("DeleteZones");
    case CloudKitOperationType::fetchZones:
        return QStringLiteral("FetchZones");
    case CloudKitOperationType::modifySubscriptions:
        return QStringLiteral("ModifySubscriptions");
    case CloudKitOperationType::deleteSubscriptions:
        return QStringLiteral("DeleteSubscriptions");
    case CloudKitOperationType::fetchChanges:
        return QStringLiteral("FetchChanges");
    case CloudKitOperationType::fetchUserRecordID:
        return QStringLiteral("FetchUserRecordID");
    }
    return QString();
}
