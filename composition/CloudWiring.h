#pragma once

#include "app/sync/SyncCoordinator.h"
#include "sync/coordinator/CloudSyncCoordinator.h"

#include <functional>
#include <memory>

class Alert;
class ApplicationShell;
class ClipStore;
class CloudService;
class GuiUpdateRequests;
class SecretStore;
class SyncCloudSettings;
class Settings;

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

std::unique_ptr<CloudParts> makeCloudParts(Settings& settings);

// What the shell needs of sync: a new coordinator on the account's default
// container (which also starts the pushes of other machines' changes), and
// the account's status. Each coordinator, from its start and at each change
// of its state, goes to stateChanged when that is set.
SyncHooks makeSyncHooks(CloudParts& parts, ClipStore& store, Settings& settings,
                        GuiUpdateRequests& guiUpdates, Alert& alert,
                        std::function<void(const CloudSyncCoordinator&)> stateChanged = {});

// The account's changes and pushes, to the shell.
void connectCloudToShell(CloudParts& parts, ApplicationShell& shell);
