#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Alert;
class ConfiguredDrive;

// The test every way into the sharing window runs first. With a share server
// set, the server must have everything it needs (addresses, user, and the
// password and link secret in the keyring); else an alert says so and its
// "Open Sync Preferences" opens the Sync pane. Without a server, the local
// folder must exist, and the first share of a run says (until "Don't show
// again") that such links open on this computer only. GUI thread; the alert
// is modal. The keyring is read on a worker, so the check answers later.
class DriveCheck {
public:
    static constexpr const char* kNotEnabledTitle = "Cloud Drive Not Enabled";
    static constexpr const char* kOpenPreferences = "Open Sync Preferences";
    static constexpr const char* kLocalOnlyTitle = "Links open on this computer only";
    // Set when the user ticked "Don't show again" under the local-links note.
    static constexpr const char* kLocalOnlySuppressionKey = "ShareLocalLinksNoticeSuppressed";

    DriveCheck(ConfiguredDrive& drive, Alert& alert, std::function<void()> openSyncPane);
    // Waits for keyring reads still under way; their answers are dropped.
    ~DriveCheck();

    // Runs `proceed` on the GUI thread once a share may go ahead; else the
    // user is told why, `proceed` never runs and `declined` (when given)
    // does.
    void checkDriveEnabled(std::function<void()> proceed, std::function<void()> declined = {});

private:
    void serverChecked(const QString& problem, const std::function<void()>& proceed,
                       const std::function<void()>& declined);
    bool localFolderUsable();

    ConfiguredDrive& m_drive;
    Alert& m_alert;
    std::function<void()> m_openSyncPane;
    bool m_localNoticeShown = false;
    // Holds the watchers of the keyring reads under way: their answers are
    // handed on only while it lives.
    QObject m_reads;
};
