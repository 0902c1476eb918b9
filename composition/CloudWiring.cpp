/*
 * Builds the cloud service with its keyring and settings follower, and joins them to the store,
 * the GUI and the shell. makeCloudParts runs first; the hooks and connections made later keep a
 * bare pointer to its service, so the CloudParts must outlive their use. A coordinator is made
 * when the shell calls makeSync, a new one at each call, on the same service.
 */
#include "composition/CloudWiring.h"

#include "app/shell/ApplicationShell.h"
#include "app/windows/GuiUpdateRequests.h"
#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"
#include "platform/secrets/ModuleSecretStore.h"
#include "store/controller/ClipStore.h"
#include "sync/account/SyncCloudSettings.h"
#include "sync/cache/LocalCacheEvents.h"
#include "sync/coordinator/CloudSyncCoordinator.h"
#include "sync/coordinator/SyncPushes.h"

CloudParts::CloudParts() = default;

CloudParts::~CloudParts()
{
    // The settings follower uses the service; the service, the keyring.
    settings.reset();
    service.reset();
    secrets.reset();
}

std::unique_ptr<CloudParts> makeCloudParts(Settings& settings)
{
    auto parts = std::make_unique<CloudParts>();
    parts->secrets = std::make_unique<ModuleSecretStore>();
    parts->service = std::make_unique<CloudService>(
        SyncCloudSettings::configuration(settings), parts->secrets.get(),
        QStringLiteral("iCloud.com.corvalstone.tessarinenew"));
    // Last, as it takes the service by reference.
    parts->settings = std::make_unique<SyncCloudSettings>(settings, *parts->service);
    return parts;
}

namespace {

// The cloud's changes, once they are in the store, to the clip manager and
// the tray's menus (on the GUI thread).
void connectSyncCachesToGui(LocalCacheEvents& caches, GuiUpdateRequests& gui)
{
    GuiUpdateRequests* requests = &gui;
    // With requests as the context, the lambda runs on the thread requests lives on, queued when
    // the signal comes from another, and the connection ends with either object.
    QObject::connect(&caches, &LocalCacheEvents::clipSetsChanged, requests, [requests] {
        Q_EMIT requests->clipManagerReload();
        Q_EMIT requests->trayMenuRefresh();
    });
}

} // namespace

SyncHooks makeSyncHooks(CloudParts& parts, ClipStore& store, Settings& settings,
                        GuiUpdateRequests& guiUpdates, Alert& alert,
                        std::function<void(const CloudSyncCoordinator&)> stateChanged)
{
    SyncHooks hooks;
    CloudService* service = parts.service.get();
    // The store, settings, GUI requests and alert are held by reference and must outlive the hook;
    // stateChanged is copied into it.
    hooks.makeSync = [service, &store, &settings, &guiUpdates, &alert,
                      stateChanged]() -> std::shared_ptr<SyncCoordinator> {
        auto sync = std::make_shared<CloudSyncCoordinator>(
            service->defaultContainer(),
            CloudSyncCoordinator::Services{store, store, store, settings, alert});
        connectSyncCachesToGui(sync->cacheEvents(), guiUpdates);
        if (stateChanged) {
            // A bare pointer, since a shared_ptr held by the coordinator's own connection would
            // keep it alive for good.
            CloudSyncCoordinator* made = sync.get();
            QObject::connect(made, &CloudSyncCoordinator::stateChanged, made,
                             [made, stateChanged] { stateChanged(*made); });
            // The signal tells of later changes, so the state at the start is handed over here.
            stateChanged(*made);
        }
        startPushesWhenRunning(*sync, *service);
        return sync;
    };
    hooks.accountStatus = [service](std::function<void(bool)> answer) {
        service->defaultContainer()->accountStatus(
            [answer](CloudAccountStatus status, const std::optional<CloudError>& error) {
                // An error counts as no account, whatever status comes with it.
                answer(!error && status == CloudAccountStatus::Available);
            });
    };
    return hooks;
}

void connectCloudToShell(CloudParts& parts, ApplicationShell& shell)
{
    QObject::connect(parts.service.get(), &CloudService::accountChanged, &shell,
                     &ApplicationShell::syncAccountChanged);
    QObject::connect(parts.service.get(), &CloudService::remoteNotificationReceived, &shell,
                     &ApplicationShell::handleRemoteNotification);
}
