#pragma once

#include <QString>

#include <memory>

class Alert;
class Clipboard;
class ClipWriter;
class ConfiguredDrive;
class DriveCheck;
class SecretStore;
class SharedLinkExpiry;
class Settings;
class DesktopApplications;
struct ShellWindows;

// The drive that shared files go to (the share server the settings name, or
// the local folder), and the sharing window behind "Share File…", the
// Services entry and the share helpers' notification.
struct FileSharing {
    FileSharing();
    ~FileSharing();
    std::unique_ptr<ConfiguredDrive> drive;
    std::unique_ptr<DriveCheck> check;
};

struct FileSharingDeps {
    Settings& settings;
    Alert& alert;
    DesktopApplications& desktopApps;
    SecretStore* secrets;
    SharedLinkExpiry& sharedLinks;
    // The local folder when no share server is set.
    QString localFolder;
    QString temporaryFolder;
};

// The drive, handed to the expiry of shared links at once.
std::unique_ptr<FileSharing> makeFileSharing(const FileSharingDeps& deps);

// Plugs the drive check and the sharing window into the shell; the check's
// alert opens the Sync pane through the windows' preferences hook.
void plugFileSharingIntoShell(FileSharing& sharing, const FileSharingDeps& deps, ClipWriter& store,
                              Clipboard& clipboard, ShellWindows& windows);
