/*
 * Reads zone changes back out of a user info map.
 */
#include "sync/cache/ZoneCacheChanges.h"

#include "sync/cache/UserInfoKey.h"

std::optional<ZoneCacheChanges> ZoneCacheChanges::fromUserInfo(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(rawValue(UserInfoKey::zoneCacheChanges));
    // A missing key gives an invalid variant and so nullopt.
    if (!value.canConvert<ZoneCacheChanges>() ||
        value.metaType() != QMetaType::fromType<ZoneCacheChanges>())
        return std::nullopt;
    return value.value<ZoneCacheChanges>();
}
