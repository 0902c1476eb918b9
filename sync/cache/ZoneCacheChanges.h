#pragma once

#include "platform/cloud/CloudIdentifiers.h"

#include <QList>
#include <QMetaType>
#include <QVariantMap>

#include <memory>
#include <optional>

class CloudDatabase;

// What the zone cache's change notification says changed: the zones of a
// database that were removed, and those that were added or changed.
struct ZoneCacheChanges {
    std::shared_ptr<CloudDatabase> cloudDatabase;
    QList<CloudRecordZoneID> zoneIDsDeleted;
    QList<CloudRecordZoneID> zoneIDsChanged;

    // The changes a notification's user info carries under
    // UserInfoKey::zoneCacheChanges; nothing when it carries none.
    static std::optional<ZoneCacheChanges> fromUserInfo(const QVariantMap& userInfo);
};

Q_DECLARE_METATYPE(ZoneCacheChanges)
