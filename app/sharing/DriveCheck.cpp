#include "app/sharing/DriveCheck.h"

#include "platform/core/Alert.h"
#include "platform/drive/ConfiguredDrive.h"

DriveCheck::DriveCheck(ConfiguredDrive& drive, Alert& alert, std::function<void()> openSyncPane)
    : m_drive(drive), m_alert(alert), m_openSyncPane(std::move(openSyncPane))
{}

bool DriveCheck::checkiCloudDriveEnabled()
{
    if (m_drive.usesServer()) {
        const QString problem = m_drive.serverProblem();
        if (problem.isEmpty())
            return true;
        AlertRequest request;
        request.style = AlertStyle::Warning;
        request.messageText = QString::fromUtf8(kNotEnabledTitle);
        request.informativeText =
            QStringLiteral("%1 To enable file sharing, please set up the share server in "
                           "Preferences > Sync.")
                .arg(problem);
        request.buttons = {QString::fromUtf8(kOpenPreferences), QStringLiteral("Cancel")};
        if (m_alert.run(request) == 0 && m_openSyncPane)
            m_openSyncPane();
        return false;
    }

    if (!m_drive.localFolder().isAvailable()) {
        qWarning("Cannot create app directory");
        return false;
    }
    if (!m_localNoticeShown) {
        m_localNoticeShown = true;
        AlertRequest request;
        request.style = AlertStyle::Informational;
        request.messageText = QString::fromUtf8(kLocalOnlyTitle);
        request.informativeText =
            QStringLiteral("No share server is set, so shared files are kept in %1 and their "
                           "links open on this computer only. To share files with others, set "
                           "a share server in Preferences > Sync.")
                .arg(m_drive.localFolder().folder());
        request.buttons = {QStringLiteral("OK")};
        request.suppressionKey = QString::fromUtf8(kLocalOnlySuppressionKey);
        m_alert.run(request);
    }
    return true;
}
