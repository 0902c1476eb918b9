#pragma once

#include "platform/cloud/CloudConfiguration.h"

#include <QObject>

class CloudService;
class Settings;

// Keeps the cloud account in step with the settings "SyncServerAddress" and
// "SyncLocalFolder": a change of either points the service at the new place
// and so tells that the account changed.
class SyncCloudSettings : public QObject {
    Q_OBJECT
public:
    SyncCloudSettings(Settings& settings, CloudService& service, QObject* parent = nullptr);

    // The place the settings name now.
    static CloudConfiguration configuration(const Settings& settings);
    // $XDG_DATA_HOME/Tessarine/Cloud
    static QString defaultLocalFolder();

private:
    Settings& m_settings;
    CloudService& m_service;
};
