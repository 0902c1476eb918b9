/*
 * Decides whether a request from another process to share a file is taken up: first the sender is
 * checked, then the address, and only an accepted request carries a path.
 */
#include "app/sharing/SharedFileRequest.h"

#include "platform/dbus/InstanceMessenger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

QString canonical(const QString& path)
{
    // Links are resolved, so a program reached through a symbolic link compares equal to its real
    // path. A path that doesn't exist resolves to nothing and is kept as given.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

QStringList SharedFileRequest::helpersBesideApplication()
{
    const QString folder = QCoreApplication::applicationDirPath();
    return {canonical(folder + QStringLiteral("/tessarine-share")),
            canonical(folder + QStringLiteral("/tessarine-action"))};
}

SharedFileRequest SharedFileRequest::evaluate(const InstanceMessage& notification,
                                              const QStringList& allowedSenders)
{
    SharedFileRequest request;
    const QString sender =
        notification.senderKnown() ? canonical(notification.senderExecutable) : QString();
    // An unknown sender has an empty name and is refused whatever the list holds.
    if (sender.isEmpty() || !allowedSenders.contains(sender)) {
        request.verdict = Verdict::foreignSender;
        return request;
    }
    // This and the later early returns leave the verdict at its default, notAFile.
    if (!notification.hasObject())
        return request;
    const QUrl url(notification.object, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.isLocalFile() ||
        !url.host().isEmpty())
        return request;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.exists())
        return request;
    request.verdict = Verdict::accepted;
    request.path = info.absoluteFilePath();
    return request;
}
