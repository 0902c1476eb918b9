/*
 * Maps keys to text and back, with rawValue as the one table for both directions.
 */
#include "sync/cache/UserInfoKey.h"

QString rawValue(UserInfoKey key)
{
    switch (key) {
    case UserInfoKey::clipSetCacheChanges:
        return QStringLiteral("clipsetCacheChanges");
    case UserInfoKey::zoneCacheChanges:
        return QStringLiteral("zoneCacheChanges");
    }
    return QString();
}

std::optional<UserInfoKey> userInfoKeyFromRawValue(const QString& value)
{
    // A new key must join this list, or its text gives nullopt.
    for (UserInfoKey key : {UserInfoKey::clipSetCacheChanges, UserInfoKey::zoneCacheChanges})
        if (rawValue(key) == value)
            return key;
    return std::nullopt;
}
