#pragma once

#include <QHash>
#include <QString>

class DesktopApplications;

// Whether the application a clip came from is a web browser: any desktop
// entry that says so (its categories or the links it opens), and "Safari",
// the name clips of the other generation's files carry. Answers are kept,
// so a list of clips asks the desktop once per application. GUI thread.
class WebBrowserApps {
public:
    explicit WebBrowserApps(const DesktopApplications& desktopApps) : m_desktopApps(desktopApps) {}

    bool isWebBrowser(const QString& appName);

private:
    const DesktopApplications& m_desktopApps;
    QHash<QString, bool> m_known;
};
