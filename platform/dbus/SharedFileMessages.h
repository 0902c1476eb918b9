#pragma once

// The messages between the share helpers and the application, carried by
// InstanceMessenger: posted by the share helpers with the shared file's URL
// string as its object, observed by the application. The application answers
// every file it takes up with FileSharedAccepted, sent to the helper that
// posted it, with the same object; the helper waits for these answers before
// it ends.

#include <QLatin1StringView>

namespace DistributedNotificationName {
inline constexpr QLatin1StringView FileShared{"com.corvalstone.fileShared"};
inline constexpr QLatin1StringView FileSharedAccepted{"com.corvalstone.fileSharedAccepted"};
} // namespace DistributedNotificationName
