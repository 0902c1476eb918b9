#pragma once

#include "platform/cloud/CloudConfiguration.h"

#include <QObject>

class CloudService;
class UserDefaults;

// Keeps the cloud account in step with the settings "SyncServerAddress" and
// "SyncLocalFolder": a change of either points the service at the new place
// and so tells that the account changed.
class SyncCloudSettings : public QObject {
    Q_OBJECT
public:
    SyncCloudSettings(UserDefaults& defaults, CloudService& service, QObject* parent = nullptr);

    // The place the settings name now.
    static CloudConfiguration configuration(const UserDefaults& defaults);
    // $XDG_DATA_HOME/Tessarine/Cloud
    static QString defaultLocalFolder();

private:
    UserDefaults& m_defaults;
    CloudService& m_service;
};
