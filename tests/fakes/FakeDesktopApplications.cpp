#include "FakeDesktopApplications.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>

FakeWorkspace::FakeWorkspace(QObject* parent) : Workspace(parent) {}

FakeWorkspace::~FakeWorkspace() = default;

bool FakeWorkspace::activateApplication(const RunningApplication& application)
{
    m_requests.append(QStringLiteral("activate ") + application.application.name);
    return application.window != 0;
}

bool FakeWorkspace::activateWindow(quint32 window)
{
    m_requests.append(QStringLiteral("activate-window ") + QString::number(window));
    return window != 0;
}

QIcon FakeWorkspace::icon(const ApplicationInfo& application) const
{
    Q_UNUSED(application);
    return {};
}

QIcon FakeWorkspace::iconForFile(const QString& path) const
{
    Q_UNUSED(path);
    return {};
}

bool FakeWorkspace::openUrl(const QUrl& url)
{
    m_requests.append(QStringLiteral("url ") + url.toString());
    return m_openSucceeds;
}

bool FakeWorkspace::openFile(const QString& path)
{
    m_requests.append(QStringLiteral("file ") + path);
    return m_openSucceeds;
}

bool FakeWorkspace::openFileWithApplication(const QString& path, const ApplicationInfo& application)
{
    m_requests.append(QStringLiteral("open-with ") + application.appId + QLatin1Char(' ') + path);
    return m_openSucceeds;
}

QList<ApplicationInfo> FakeWorkspace::applicationsForFile(const QString& path) const
{
    return m_appsForSuffix.value(QFileInfo(path).suffix());
}

std::optional<ApplicationInfo> FakeWorkspace::defaultApplicationForFile(const QString& path) const
{
    const auto found = m_defaultForSuffix.constFind(QFileInfo(path).suffix());
    if (found == m_defaultForSuffix.constEnd())
        return std::nullopt;
    return *found;
}

bool FakeWorkspace::setDefaultApplication(const ApplicationInfo& application,
                                          const QString& contentType)
{
    m_requests.append(QStringLiteral("default ") + application.appId + QLatin1Char(' ') +
                      contentType);
    return true;
}

std::optional<ApplicationInfo> FakeWorkspace::application(const QString& idPathOrName) const
{
    for (const ApplicationInfo& app : m_installed) {
        if (app.appId == idPathOrName || app.url == idPathOrName || app.name == idPathOrName)
            return app;
    }
    return std::nullopt;
}

RunningApplication FakeWorkspace::makeApplication(const QString& name, qint64 pid)
{
    RunningApplication running;
    running.application.name = name;
    running.application.appId = name + QStringLiteral(".desktop");
    running.application.url =
        QStringLiteral("/usr/share/applications/") + running.application.appId;
    running.application.displayName = name;
    running.pid = pid;
    running.window = quint32(0x400000 + pid);
    running.wmClass = name;
    running.wmInstance = name.toLower();
    return running;
}

void FakeWorkspace::setFrontmostApplication(const std::optional<RunningApplication>& application)
{
    m_frontmost = application;
    if (application && application->pid != QCoreApplication::applicationPid())
        m_lastForeign = application;
    Q_EMIT frontmostApplicationChanged();
}

void FakeWorkspace::setFrontmostApplicationNamed(const QString& name)
{
    setFrontmostApplication(makeApplication(name));
}

void FakeWorkspace::setApplicationsForSuffix(const QString& suffix,
                                             const QList<ApplicationInfo>& apps,
                                             const std::optional<ApplicationInfo>& defaultApp)
{
    m_appsForSuffix.insert(suffix, apps);
    if (defaultApp)
        m_defaultForSuffix.insert(suffix, *defaultApp);
    else
        m_defaultForSuffix.remove(suffix);
}
