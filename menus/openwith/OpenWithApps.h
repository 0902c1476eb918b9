#pragma once

#include "platform/applications/ApplicationInfo.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

class DesktopApplications;

// One application able to open a file.
struct OpenWithApp {
    ApplicationInfo application;
    // The desktop's default application for the file's type.
    bool isDefault = false;
    // The application's icon at kIconSide x kIconSide (a generic one when it
    // has none); null when icons were not asked for.
    QImage icon;
};

// The applications that can open the file, in the desktop's order, each once
// (by its desktop-entry id); the default one is marked, not added. The
// desktop has no roles (viewer, editor) to choose by: every application that
// opens the file's type is listed.
QList<OpenWithApp> openWithApps(const DesktopApplications& desktopApps, const QString& path,
                                bool withIcons);

// The same list as a pretty-printed JSON array, one object per application:
// "url" (the file URL of its desktop entry, or of its program), "isDefault"
// and, with icons, "icon" ("data:image/png;base64," and the Base64 of a PNG
// of the icon). The role mask is accepted for callers that pass one and
// ignored. "[]" when the list can't be written.
QString openWithAppsJSON(const DesktopApplications& desktopApps, const QUrl& fileUrl,
                         quint32 roleMask, bool withIcons);

inline constexpr int kOpenWithIconSide = 64;
inline constexpr const char* kPngDataUrlPrefix = "data:image/png;base64,";
