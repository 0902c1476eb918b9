#include "sync/coordinator/SyncPushes.h"

#include "platform/cloud/CloudService.h"
#include "sync/coordinator/CKSync.h"

#include <QPointer>
#include <QTimer>

namespace {
// Time enough for the watch to be listening.
constexpr int catchUpFetchMs = 2000;
} // namespace

void startPushesWhenRunning(CKSync& sync, CloudService& service)
{
    QPointer<CloudService> guarded(&service);
    QObject::connect(&sync, &CKSync::stateChanged, &sync, [&sync, guarded](CKSync::State state) {
        if (state != CKSync::State::Running || !guarded)
            return;
        guarded->registerForRemoteNotifications();
        QPointer<CKSync> self(&sync);
        QTimer::singleShot(catchUpFetchMs, &sync, [self] {
            if (self && self->state() == CKSync::State::Running)
                self->fetchClipsetChanges();
        });
    });
}
