#include "composition/CloudWiring.h"

#include "platform/cloud/CloudService.h"
#include "platform/secrets/LibsecretStore.h"
#include "sync/account/SyncCloudSettings.h"

CloudParts::CloudParts() = default;

CloudParts::~CloudParts()
{
    // The settings follower uses the service; the service, the keyring.
    settings.reset();
    service.reset();
    secrets.reset();
}

std::unique_ptr<CloudParts> makeCloudParts(UserDefaults& defaults)
{
    auto parts = std::make_unique<CloudParts>();
    parts->secrets = std::make_unique<LibsecretStore>();
    parts->service = std::make_unique<CloudService>(
        SyncCloudSettings::configuration(defaults), parts->secrets.get(),
        QStringLiteral("iCloud.com.corvalstone.tessarinenew"));
    parts->settings = std::make_unique<SyncCloudSettings>(defaults, *parts->service);
    return parts;
}
