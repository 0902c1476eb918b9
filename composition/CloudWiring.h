#pragma once

#include <memory>

class CloudService;
class SecretStore;
class SyncCloudSettings;
class UserDefaults;

// The cloud account and the keyring of the application: the desktop keyring
// (for sync, sharing and link passwords), and the cloud service kept on the
// place the sync settings name. Nothing connects or watches until sync asks.
struct CloudParts {
    CloudParts();
    ~CloudParts();
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<CloudService> service;
    std::unique_ptr<SyncCloudSettings> settings;
};

std::unique_ptr<CloudParts> makeCloudParts(UserDefaults& defaults);
