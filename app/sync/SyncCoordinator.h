#pragma once

#include "store/controller/StoreSync.h"

#include <QVariantMap>

#include <functional>
#include <memory>

// The sync coordinator as the application delegate drives it: it exists
// while sync is on and the network reachable, is rebuilt or dropped when the
// account changes, and receives the pushes of the server. The sync subsystem
// provides it; without one, sync never starts.
class SyncCoordinator : public StoreSync {
public:
    ~SyncCoordinator() override = default;

    // Stops the coordinator and forgets its local caches.
    virtual void reset() = 0;
    // Both caches exist and have finished setting up.
    virtual bool isCacheReady() const = 0;
    // Fetches the zone's changes since the last change token.
    virtual void fetchClipSetChanges() = 0;
    // Fetches the changes a push names.
    virtual void updateWithNotificationUserInfo(const QVariantMap& userInfo) = 0;
};

struct SyncHooks {
    // A new coordinator, which starts syncing as it is made.
    std::function<std::shared_ptr<SyncCoordinator>()> makeSync;
    // Asks whether the sync account is available; the answer may come later,
    // on any thread.
    std::function<void(std::function<void(bool available)>)> accountStatus;
};
