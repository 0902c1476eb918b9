#pragma once

#include <QHash>
#include <QString>

class DesktopApplications;

// The name a person knows an application by, for the name a clip stores
// ("org.xfce.mousepad", the desktop-entry id, becomes "Mousepad", the
// entry's Name in the user's language). A stored name with no desktop entry
// (a window class such as "XTerm") is shown as it is. Only what is shown
// changes: the stored name stays what the exclude list and sync go by.
// Answers are kept, so a list of clips asks the desktop once per
// application. GUI thread.
class ApplicationNames {
public:
    explicit ApplicationNames(const DesktopApplications& desktopApps) : m_desktopApps(desktopApps)
    {}

    QString displayName(const QString& storedName);

private:
    const DesktopApplications& m_desktopApps;
    QHash<QString, QString> m_known;
};
