#pragma once

#include <QString>

// The kinds of cloud operation whose errors handleSyncError reports; each
// has the name its console lines use.
enum class CloudOperationType : int {
    accountStatus = 0,
    fetchRecords = 1,
    modifyRecords = 2,
    deleteRecords = 3,
    modifyZones = 4,
    deleteZones = 5,
    fetchZones = 6,
    modifySubscriptions = 7,
    deleteSubscriptions = 8,
    fetchChanges = 9,
    fetchUserRecordID = 10,
};

// "AccountStatus", "FetchRecords", … "FetchChanges", "FetchUserRecordID".
QString consoleName(CloudOperationType operation);
