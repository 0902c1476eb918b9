// Shared files: the expiry of published links at start-up, and files the
// share helpers hand over.

#include "app/shell/ApplicationShell.h"

#include "app/sharing/SharedFileRequest.h"
#include "app/tray/TrayController.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SharedFileMessages.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

// Walks the stored list of shared links once: an overdue copy is deleted, one with time left is
// scheduled for its remaining seconds, and a malformed entry is skipped and left as it is.
void ApplicationShell::pruneSharedLinks()
{
    SharedLinkExpiry* expiry = m_services.sharedLinks;
    if (!expiry)
        return;
    const QVariant stored = m_settings.object(DefaultsKey::QzSharedLink);
    // An invalid value also fails this test, so a setting that holds no list ends the pass here.
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    // One moment serves the whole pass, so that all entries are judged against the same clock. The
    // loop walks its own copy of the list, which stays intact whatever a deletion does to the
    // setting.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariant& value : stored.toList()) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QVariant urlValue = entry.value(QStringLiteral("URL"));
        if (urlValue.typeId() != QMetaType::QString)
            continue;
        const QUrl url(urlValue.toString(), QUrl::StrictMode);
        if (!url.isValid())
            continue;
        if (!url.isLocalFile()) {
            // A copy on the share server: removed there through the drive,
            // off the GUI thread.
            const QDateTime expires = entry.value(QStringLiteral("ExpirationDate")).toDateTime();
            // With 90 seconds left the link is scheduled for 90; 30 seconds late gives -30 and
            // deletes it, and 0 counts as expired. A missing or unreadable date is invalid, and
            // the link is left alone.
            if (expires.isValid() && now.secsTo(expires) <= 0)
                expiry->deleteSharedFileSoon(url);
            else if (expires.isValid())
                expiry->scheduleSharedFileExpiry(url, now.secsTo(expires));
            continue;
        }
        // Tested before the date, so that an entry whose file is gone is dropped even when it has
        // no valid expiry.
        if (!QFileInfo::exists(url.toLocalFile())) {
            // Forgets every entry of that file.
            expiry->deleteSharedFile(url);
            continue;
        }
        const QDateTime expires = entry.value(QStringLiteral("ExpirationDate")).toDateTime();
        if (!expires.isValid())
            continue;
        const qint64 seconds = now.secsTo(expires);
        if (seconds <= 0)
            expiry->deleteSharedFile(url);
        else
            expiry->scheduleSharedFileExpiry(url, seconds);
    }
}

void ApplicationShell::handleFileShared(const InstanceMessage& notification)
{
    const SharedFileRequest request =
        SharedFileRequest::evaluate(notification, m_services.shareHelpers);
    switch (request.verdict) {
    case SharedFileRequest::Verdict::foreignSender:
        qWarning().noquote() << QStringLiteral("A request to share a file from %1 was ignored: "
                                               "only Tessarine's share helpers may ask.")
                                    .arg(notification.senderExecutable.isEmpty()
                                             ? notification.senderBusName
                                             : notification.senderExecutable);
        return;
    case SharedFileRequest::Verdict::notAFile:
        showAlert(m_services.alert, QStringLiteral("Error"),
                  QStringLiteral("The item couldn't be shared. Please try again."));
        return;
    case SharedFileRequest::Verdict::accepted: {
        // The helper hears that the file is taken up, and then how its share
        // ended: the user may take a while over the drive's notice first.
        QPointer<InstanceMessenger> messenger(m_services.distributed);
        // Copied because the callback below may run after this method has returned, when the
        // notification reference may no longer be valid.
        const QString helper = notification.senderBusName;
        const QString object = notification.object;
        // Posted before the share starts, so that "accepted" goes out ahead of the outcome even if
        // the callback runs at once.
        if (messenger && !helper.isEmpty())
            messenger->postTo(helper, DistributedNotificationName::FileSharedAccepted, object);
        // The guarded pointer turns null if the messenger is destroyed while the share is pending;
        // the outcome is then not posted.
        m_trayController->shareFile(request.path, [messenger, helper, object](bool shared) {
            if (messenger && !helper.isEmpty())
                messenger->postTo(helper,
                                  shared ? DistributedNotificationName::FileSharedDone
                                         : DistributedNotificationName::FileSharedNotShared,
                                  object);
        });
        return;
    }
    }
}
