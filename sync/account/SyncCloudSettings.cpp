/*
 * Builds a cloud configuration from two settings and hands it to the service, at construction and
 * after a change of either key. Both values are read afresh each time, so the service gets a whole
 * configuration even when one key changed.
 */
#include "sync/account/SyncCloudSettings.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QStandardPaths>

SyncCloudSettings::SyncCloudSettings(Settings& settings, CloudService& service, QObject* parent)
    : QObject(parent), m_settings(settings), m_service(service)
{
    m_service.setConfiguration(configuration(m_settings));
    // With this object as context, the connection ends when it is destroyed.
    connect(&m_settings, &Settings::changed, this, [this](const QString& key) {
        if (key == DefaultsKey::SyncServerAddress || key == DefaultsKey::SyncLocalFolder)
            m_service.setConfiguration(configuration(m_settings));
    });
}

QString SyncCloudSettings::defaultLocalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tessarine/Cloud"));
}

CloudConfiguration SyncCloudSettings::configuration(const Settings& settings)
{
    CloudConfiguration configuration;
    configuration.serverAddress = settings.stringForKey(DefaultsKey::SyncServerAddress).trimmed();
    configuration.localFolder = settings.stringForKey(DefaultsKey::SyncLocalFolder).trimmed();
    // Tested after trimming, so a folder of only spaces falls back too; the server address may
    // stay empty.
    if (configuration.localFolder.isEmpty())
        configuration.localFolder = defaultLocalFolder();
    return configuration;
}
