/*
 * Keeps a desktop in memory: setters fill the front application, the installed list and the suffix
 * tables, and the queries read them back. Requests to open, activate or change a default append a
 * line to m_requests and touch no real desktop. Opening returns the result the test has set, while
 * activation succeeds when the window id is not 0.
 */
#include "FakeDesktopApplications.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>

FakeDesktopApplications::FakeDesktopApplications(QObject* parent) : DesktopApplications(parent) {}

FakeDesktopApplications::~FakeDesktopApplications() = default;

bool FakeDesktopApplications::activateApplication(const RunningApplication& application)
{
    m_requests.append(QStringLiteral("activate ") + application.application.name);
    return application.window != 0;
}

bool FakeDesktopApplications::activateWindow(quint32 window)
{
    m_requests.append(QStringLiteral("activate-window ") + QString::number(window));
    return window != 0;
}

QIcon FakeDesktopApplications::icon(const ApplicationInfo& application) const
{
    Q_UNUSED(application);
    return {};
}

QIcon FakeDesktopApplications::iconForFile(const QString& path) const
{
    Q_UNUSED(path);
    return {};
}

bool FakeDesktopApplications::openUrl(const QUrl& url)
{
    m_requests.append(QStringLiteral("url ") + url.toString());
    return m_openSucceeds;
}

bool FakeDesktopApplications::openFile(const QString& path)
{
    m_requests.append(QStringLiteral("file ") + path);
    return m_openSucceeds;
}

bool FakeDesktopApplications::openFileWithApplication(const QString& path,
                                                      const ApplicationInfo& application)
{
    m_requests.append(QStringLiteral("open-with ") + application.appId + QLatin1Char(' ') + path);
    return m_openSucceeds;
}

QList<ApplicationInfo> FakeDesktopApplications::applicationsForFile(const QString& path) const
{
    // suffix() is the part after the last dot, so "a.tar.gz" looks up "gz". The key is
    // case-sensitive, and an unknown suffix gives an empty list.
    return m_appsForSuffix.value(QFileInfo(path).suffix());
}

std::optional<ApplicationInfo>
FakeDesktopApplications::defaultApplicationForFile(const QString& path) const
{
    const auto found = m_defaultForSuffix.constFind(QFileInfo(path).suffix());
    if (found == m_defaultForSuffix.constEnd())
        return std::nullopt;
    return *found;
}

bool FakeDesktopApplications::setDefaultApplication(const ApplicationInfo& application,
                                                    const QString& contentType)
{
    // Just logged: m_defaultForSuffix keeps its entries, so defaultApplicationForFile() answers as
    // before.
    m_requests.append(QStringLiteral("default ") + application.appId + QLatin1Char(' ') +
                      contentType);
    return true;
}

std::optional<ApplicationInfo>
FakeDesktopApplications::application(const QString& idPathOrName) const
{
    for (const ApplicationInfo& app : m_installed) {
        // An entry is tested on all three fields before the next one, so with a shared name the
        // first in m_installed wins.
        if (app.appId == idPathOrName || app.url == idPathOrName || app.name == idPathOrName)
            return app;
    }
    return std::nullopt;
}

RunningApplication FakeDesktopApplications::makeApplication(const QString& name, qint64 pid)
{
    RunningApplication running;
    running.application.name = name;
    running.application.appId = name + QStringLiteral(".desktop");
    running.application.url =
        QStringLiteral("/usr/share/applications/") + running.application.appId;
    running.application.displayName = name;
    running.pid = pid;
    // activateApplication() needs a non-zero id to succeed; pid 4242 (0x1092) gives 0x401092.
    running.window = quint32(0x400000 + pid);
    running.wmClass = name;
    running.wmInstance = name.toLower();
    return running;
}

void FakeDesktopApplications::setFrontmostApplication(
    const std::optional<RunningApplication>& application)
{
    m_frontmost = application;
    // Clearing the front or putting this process there leaves the previous foreign application in
    // place. The signal comes after both updates, so slots see the new state, and it is sent even
    // when nothing changed.
    if (application && application->pid != QCoreApplication::applicationPid())
        m_lastForeign = application;
    Q_EMIT frontmostApplicationChanged();
}

void FakeDesktopApplications::setFrontmostApplicationNamed(const QString& name)
{
    setFrontmostApplication(makeApplication(name));
}

void FakeDesktopApplications::setApplicationsForSuffix(
    const QString& suffix, const QList<ApplicationInfo>& apps,
    const std::optional<ApplicationInfo>& defaultApp)
{
    m_appsForSuffix.insert(suffix, apps);
    // Without a default, one from an earlier call is removed rather than kept.
    if (defaultApp)
        m_defaultForSuffix.insert(suffix, *defaultApp);
    else
        m_defaultForSuffix.remove(suffix);
}
