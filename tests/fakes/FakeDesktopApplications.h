#pragma once

#include "platform/applications/DesktopApplications.h"

#include <QHash>
#include <QStringList>

// A desktop for unit tests of the layers above the platform: the test sets
// which application is in front and what is installed, and sees what the code
// asked to open or activate.
class FakeDesktopApplications : public DesktopApplications {
    Q_OBJECT
public:
    explicit FakeDesktopApplications(QObject* parent = nullptr);
    ~FakeDesktopApplications() override;

    std::optional<RunningApplication> frontmostApplication() const override { return m_frontmost; }
    std::optional<RunningApplication> lastForeignApplication() const override
    {
        return m_lastForeign;
    }
    QList<RunningApplication> runningApplications() const override { return m_running; }
    bool activateApplication(const RunningApplication& application) override;
    bool activateWindow(quint32 window) override;
    QIcon icon(const ApplicationInfo& application) const override;
    QIcon iconForFile(const QString& path) const override;
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    bool openFileWithApplication(const QString& path, const ApplicationInfo& application) override;
    QList<ApplicationInfo> applicationsForFile(const QString& path) const override;
    std::optional<ApplicationInfo> defaultApplicationForFile(const QString& path) const override;
    bool setDefaultApplication(const ApplicationInfo& application,
                               const QString& contentType) override;
    QList<ApplicationInfo> installedApplications() const override { return m_installed; }
    std::optional<ApplicationInfo> application(const QString& idPathOrName) const override;

    // --- The test's side ---

    // An application with this name and a desktop entry of the same id under
    // /usr/share/applications.
    static RunningApplication makeApplication(const QString& name, qint64 pid = 4242);
    // Puts it in front (and, unless it is this process, makes it the last
    // foreign application); emits frontmostApplicationChanged.
    void setFrontmostApplication(const std::optional<RunningApplication>& application);
    void setFrontmostApplicationNamed(const QString& name);
    void setLastForeignApplication(const std::optional<RunningApplication>& application)
    {
        m_lastForeign = application;
    }
    void setRunningApplications(const QList<RunningApplication>& running) { m_running = running; }
    void setInstalledApplications(const QList<ApplicationInfo>& installed)
    {
        m_installed = installed;
    }
    // The applications for files with this suffix ("txt", "png"); the default
    // one, when given, must be among them.
    void setApplicationsForSuffix(const QString& suffix, const QList<ApplicationInfo>& apps,
                                  const std::optional<ApplicationInfo>& defaultApp = {});
    // Whether opening succeeds (true by default).
    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }

    // Every request, oldest first: "url <url>", "file <path>",
    // "open-with <appId> <path>", "activate <name>", "activate-window <id>",
    // "default <appId> <contentType>".
    const QStringList& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    std::optional<RunningApplication> m_frontmost;
    std::optional<RunningApplication> m_lastForeign;
    QList<RunningApplication> m_running;
    QList<ApplicationInfo> m_installed;
    QHash<QString, QList<ApplicationInfo>> m_appsForSuffix;
    QHash<QString, ApplicationInfo> m_defaultForSuffix;
    bool m_openSucceeds = true;
    QStringList m_requests;
};
