/*
 * Asks the file manager over D-Bus to show a file, and falls back to opening its folder. The call
 * is asynchronous: a watcher waits for the reply, and its handler decides whether the fallback is
 * needed.
 */
#include "preferences/advanced/SettingsFileReveal.h"

#include "platform/applications/DesktopApplications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>

namespace {

void openFolder(const QString& path, DesktopApplications& desktopApps)
{
    // absolutePath() drops the file name, so "/a/b/c.conf" opens "/a/b".
    desktopApps.openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void revealFileInFileManager(const QString& path, DesktopApplications& desktopApps)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qInfo().noquote() << QStringLiteral("No settings file to show at ") + path;
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path, desktopApps);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A URI, percent-encoded: a space or a non-ASCII letter as such breaks it.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                            .toString(QUrl::FullyEncoded)}
         << QString();
    // A reply that takes longer than 5000 ms counts as an error and so opens the folder.
    // desktopApps is both the watcher's parent and the connection's context, so the handler can't
    // run after it is gone; path is copied because the caller's string may not last that long.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), &desktopApps);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &desktopApps,
                     [path, watcher, &desktopApps] {
                         // Deleted later, because the watcher is still emitting its signal here.
                         watcher->deleteLater();
                         if (watcher->isError())
                             openFolder(path, desktopApps);
                     });
}
