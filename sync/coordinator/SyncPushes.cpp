/*
 * Ties the coordinator's Running state to push registration and one delayed catch-up fetch.
 */
#include "sync/coordinator/SyncPushes.h"

#include "platform/cloud/CloudService.h"
#include "sync/coordinator/CloudSyncCoordinator.h"

#include <QPointer>
#include <QTimer>

namespace {
// Time enough for the watch to be listening.
constexpr int catchUpFetchMs = 2000;
} // namespace

void startPushesWhenRunning(CloudSyncCoordinator& sync, CloudService& service)
{
    QPointer<CloudService> guarded(&service);
    // Runs at each announced change to Running, also after a spell of server trouble. With sync as
    // the context object, the connection ends when sync is destroyed.
    QObject::connect(&sync, &CloudSyncCoordinator::stateChanged, &sync,
                     [&sync, guarded](CloudSyncCoordinator::State state) {
                         if (state != CloudSyncCoordinator::State::Running || !guarded)
                             return;
                         guarded->registerForRemoteNotifications();
                         QPointer<CloudSyncCoordinator> self(&sync);
                         QTimer::singleShot(catchUpFetchMs, &sync, [self] {
                             // Two seconds later sync may have stopped or be waiting again; then
                             // no fetch is made.
                             if (self && self->state() == CloudSyncCoordinator::State::Running)
                                 self->fetchClipSetChanges();
                         });
                     });
}
