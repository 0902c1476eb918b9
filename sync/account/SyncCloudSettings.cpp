#include "sync/account/SyncCloudSettings.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QStandardPaths>

SyncCloudSettings::SyncCloudSettings(UserDefaults& defaults, CloudService& service, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_service(service)
{
    m_service.setConfiguration(configuration(m_defaults));
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == DefaultsKey::SyncServerAddress || key == DefaultsKey::SyncLocalFolder)
            m_service.setConfiguration(configuration(m_defaults));
    });
}

QString SyncCloudSettings::defaultLocalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tessarine/Cloud"));
}

CloudConfiguration SyncCloudSettings::configuration(const UserDefaults& defaults)
{
    CloudConfiguration configuration;
    configuration.serverAddress = defaults.stringForKey(DefaultsKey::SyncServerAddress).trimmed();
    configuration.localFolder = defaults.stringForKey(DefaultsKey::SyncLocalFolder).trimmed();
    if (configuration.localFolder.isEmpty())
        configuration.localFolder = defaultLocalFolder();
    return configuration;
}
