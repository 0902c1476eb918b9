#pragma once

#include "platform/cloud/CloudIdentifiers.h"

#include <QList>
#include <QMetaType>

#include <memory>

class CloudDatabase;

// What a change of the zone cache did to the zones of a database: the zones
// that were removed, and those that were added or changed. Without a
// database it names no zone: the cache only says that it changed.
struct ZoneCacheChanges {
    std::shared_ptr<CloudDatabase> cloudDatabase;
    QList<CloudRecordZoneID> zoneIDsDeleted;
    QList<CloudRecordZoneID> zoneIDsChanged;
};

Q_DECLARE_METATYPE(ZoneCacheChanges)
