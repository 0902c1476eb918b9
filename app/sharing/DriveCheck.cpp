/*
 * Decides whether a share may go ahead and answers through one of two callbacks. Without a server
 * the local folder is tested and the answer comes before checkDriveEnabled returns; with one, a
 * worker thread looks for a problem and a watcher brings its text to serverChecked, where an empty
 * text means yes.
 */
#include "app/sharing/DriveCheck.h"

#include "platform/core/Alert.h"
#include "platform/drive/ConfiguredDrive.h"

#include <QFutureWatcher>
#include <QtConcurrent>

DriveCheck::DriveCheck(ConfiguredDrive& drive, Alert& alert, std::function<void()> openSyncPane)
    : m_drive(drive), m_alert(alert), m_openSyncPane(std::move(openSyncPane))
{}

DriveCheck::~DriveCheck()
{
    // The reads use the keyring, which may go right after this check.
    for (QFutureWatcherBase* read : m_reads.findChildren<QFutureWatcherBase*>()) {
        // Disconnected first, so that a read ending during the wait calls neither callback.
        read->disconnect();
        read->waitForFinished();
    }
}

void DriveCheck::checkDriveEnabled(std::function<void()> proceed, std::function<void()> declined)
{
    if (!m_drive.usesServer()) {
        if (!localFolderUsable()) {
            if (declined)
                declined();
        } else if (proceed) {
            proceed();
        }
        return;
    }
    auto* read = new QFutureWatcher<QString>(&m_reads);
    // Connected before setFuture, so that the end of a quick read is not missed. With m_reads as
    // the context, the lambda runs in that object's thread.
    QObject::connect(read, &QFutureWatcherBase::finished, &m_reads,
                     [this, read, proceed = std::move(proceed), declined = std::move(declined)] {
                         // The deletion waits for the event loop, so result() can still be read
                         // below.
                         read->deleteLater();
                         serverChecked(read->result(), proceed, declined);
                     });
    read->setFuture(QtConcurrent::run(m_drive.serverProblemCheck()));
}

void DriveCheck::serverChecked(const QString& problem, const std::function<void()>& proceed,
                               const std::function<void()>& declined)
{
    if (problem.isEmpty()) {
        if (proceed)
            proceed();
        return;
    }
    AlertRequest request;
    request.style = AlertStyle::Warning;
    request.messageText = QString::fromUtf8(kNotEnabledTitle);
    request.informativeText =
        QStringLiteral("%1 To enable file sharing, please set up the share server in "
                       "Preferences > Sync.")
            .arg(problem);
    request.buttons = {QString::fromUtf8(kOpenPreferences), QStringLiteral("Cancel")};
    const int answer = m_alert.run(request);
    // The caller hears of the refusal once the alert is closed, but before the Sync pane opens.
    if (declined)
        declined();
    if (answer == 0 && m_openSyncPane)
        m_openSyncPane();
}

bool DriveCheck::localFolderUsable()
{
    if (!m_drive.localFolder().isAvailable()) {
        qWarning("Cannot create app directory");
        return false;
    }
    if (!m_localNoticeShown) {
        // Set before the modal alert, so that a check made while it is open shows no second one.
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
