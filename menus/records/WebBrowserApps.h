#pragma once

#include <QHash>
#include <QString>

class Workspace;

// Whether the application a clip came from is a web browser: any desktop
// entry that says so (its categories or the links it opens), and "Safari",
// the name clips of the other generation's files carry. Answers are kept,
// so a list of clips asks the desktop once per application. GUI thread.
class WebBrowserApps {
public:
    explicit WebBrowserApps(const Workspace& workspace) : m_workspace(workspace) {}

    bool isWebBrowser(const QString& appName);

private:
    const Workspace& m_workspace;
    QHash<QString, bool> m_known;
};
