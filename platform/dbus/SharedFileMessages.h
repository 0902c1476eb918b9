#pragma once

// The messages between the share helpers and the application, carried by
// InstanceMessenger: posted by the share helpers with the shared file's URL
// string as its object, observed by the application. The application answers
// every file it takes up with FileSharedAccepted, sent to the helper that
// posted it, with the same object; then, once the share has ended, with
// FileSharedDone (the file's link is made) or FileSharedNotShared (the user
// refused the drive's notice, cancelled, or the share failed). The helper
// waits for these answers before it ends.

#include <QLatin1StringView>

namespace DistributedNotificationName {
inline constexpr QLatin1StringView FileShared{"com.corvalstone.fileShared"};
inline constexpr QLatin1StringView FileSharedAccepted{"com.corvalstone.fileSharedAccepted"};
inline constexpr QLatin1StringView FileSharedDone{"com.corvalstone.fileSharedDone"};
inline constexpr QLatin1StringView FileSharedNotShared{"com.corvalstone.fileSharedNotShared"};
} // namespace DistributedNotificationName
