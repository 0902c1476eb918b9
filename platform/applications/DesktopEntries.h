#pragma once

// Internal to the workspace backend: the desktop entries of installed
// applications, through GIO. Code above platform/ never includes this.

#include "platform/applications/ApplicationInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopEntries {
public:
    // By desktop-entry id ("org.gnome.TextEditor.desktop"; the suffix may be
    // left out).
    static std::optional<ApplicationInfo> byId(const QString& id);
    static std::optional<ApplicationInfo> byPath(const QString& path);
    // The entry of a window's program: by its WM_CLASS (as an id, or as the
    // entry's StartupWMClass), else by its executable.
    static std::optional<ApplicationInfo> byWindowClass(const QString& className,
                                                        const QString& instance);
    static std::optional<ApplicationInfo> byExecutable(const QString& path);
    // Every entry that shows in menus.
    static QList<ApplicationInfo> all();

    // The content (MIME) type of a file, from its name and its first bytes.
    static QString contentTypeOfFile(const QString& path);
    static QList<ApplicationInfo> forContentType(const QString& contentType);
    static std::optional<ApplicationInfo> defaultForContentType(const QString& contentType);
    static bool setDefaultForContentType(const ApplicationInfo& application,
                                         const QString& contentType);
    // Starts the application on the files; false when it could not be started.
    static bool launch(const ApplicationInfo& application, const QStringList& paths);
    // Themed icon names of a content type, most specific first.
    static QStringList iconNamesOfContentType(const QString& contentType);
};
