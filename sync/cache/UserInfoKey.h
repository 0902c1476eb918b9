#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The keys of a sync cache's change notification's user info.
enum class UserInfoKey {
    clipSetCacheChanges,
    zoneCacheChanges,
};

// "clipSetCacheChanges", "zoneCacheChanges".
QString rawValue(UserInfoKey key);
// The key of that raw value exactly; nothing for any other text.
std::optional<UserInfoKey> userInfoKeyFromRawValue(const QString& rawValue);

inline size_t qHash(UserInfoKey key, size_t seed = 0)
{
    return ::qHash(int(key), seed);
}
