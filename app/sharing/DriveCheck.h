#pragma once

#include <functional>

class Alert;
class ConfiguredDrive;

// The test every way into the sharing window runs first. With a share server
// set, the server must have everything it needs (addresses, user, and the
// password and link secret in the keyring); else an alert says so and its
// "Open System Preferences" opens the Sync pane. Without a server, the local
// folder must exist, and the first share of a run says (until "Don't show
// again") that such links open on this computer only. GUI thread; the alert
// is modal.
class DriveCheck {
public:
    static constexpr const char* kNotEnabledTitle = "Cloud Drive Not Enabled";
    static constexpr const char* kOpenPreferences = "Open System Preferences";
    static constexpr const char* kLocalOnlyTitle = "Links open on this computer only";
    // Set when the user ticked "Don't show again" under the local-links note.
    static constexpr const char* kLocalOnlySuppressionKey = "ShareLocalLinksNoticeSuppressed";

    DriveCheck(ConfiguredDrive& drive, Alert& alert, std::function<void()> openSyncPane);

    // True when a share may go ahead.
    bool checkiCloudDriveEnabled();

private:
    ConfiguredDrive& m_drive;
    Alert& m_alert;
    std::function<void()> m_openSyncPane;
    bool m_localNoticeShown = false;
};
