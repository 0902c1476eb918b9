#pragma once

#include "platform/applications/ApplicationInfo.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QUrl>

#include <optional>

class QIcon;

// The desktop around the program: which application is in front, which run,
// opening links and files, and the applications that can open a file.
class DesktopApplications : public QObject {
    Q_OBJECT
public:
    explicit DesktopApplications(QObject* parent = nullptr);
    ~DesktopApplications() override;

    // The application of the active window; none when no window is active.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The most recent frontmost application that isn't this process (the one
    // to give the focus back to after one of our windows was used).
    virtual std::optional<RunningApplication> lastForeignApplication() const = 0;
    // One entry per application with a top-level window, in the window
    // manager's stacking order of their first windows (bottom first).
    virtual QList<RunningApplication> runningApplications() const = 0;

    // Brings the application's window (or the given window) to the front. Best
    // effort: the window manager may refuse. False when there was no window to
    // ask for.
    virtual bool activateApplication(const RunningApplication& application) = 0;
    virtual bool activateWindow(quint32 window) = 0;

    virtual QIcon icon(const ApplicationInfo& application) const = 0;
    // The icon of a file: an application's for its desktop entry or
    // executable, else that of the file's type.
    virtual QIcon iconForFile(const QString& path) const = 0;

    // Opens a link in the default browser (or handler of its scheme), or a
    // file with its default application. False when nothing could be started.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    virtual bool openFileWithApplication(const QString& path,
                                         const ApplicationInfo& application) = 0;

    // The applications that can open the file, in the desktop's order, and
    // the default one among them.
    virtual QList<ApplicationInfo> applicationsForFile(const QString& path) const = 0;
    virtual std::optional<ApplicationInfo> defaultApplicationForFile(const QString& path) const = 0;
    // Makes the application the default for a content type (a MIME type such
    // as "text/plain", or a type identifier such as "public.plain-text"). The
    // choice outlives the program.
    virtual bool setDefaultApplication(const ApplicationInfo& application,
                                       const QString& contentType) = 0;
    // Every application installed on the system and for this user that shows
    // in menus.
    virtual QList<ApplicationInfo> installedApplications() const = 0;
    // The application of a desktop entry, given its id, its path or the
    // application's name.
    virtual std::optional<ApplicationInfo> application(const QString& idPathOrName) const = 0;

    // Where the desktop's panels stand on the screen (docks: task bars, the
    // tray bar), in screen coordinates; a panel that reserves no room of its
    // own is still among them, and so is the room a window reserves at an
    // edge (its strut), which matters where the window manager publishes no
    // work area. None without a desktop to ask.
    virtual QList<QRect> panels() const { return {}; }

Q_SIGNALS:
    // The active window moved to another application.
    void frontmostApplicationChanged();
};
