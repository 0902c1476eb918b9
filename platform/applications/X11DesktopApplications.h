#pragma once

#include "platform/applications/DesktopApplications.h"

#include <memory>

// The workspace of an X11 desktop: the window manager's hints (EWMH) for the
// active window and the running programs, desktop entries through GIO for what
// an application is called and what opens a file, xdg-open for links and
// files.
class X11DesktopApplications : public DesktopApplications {
    Q_OBJECT
public:
    explicit X11DesktopApplications(QObject* parent = nullptr);
    ~X11DesktopApplications() override;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> lastForeignApplication() const override;
    QList<RunningApplication> runningApplications() const override;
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
    QList<ApplicationInfo> installedApplications() const override;
    std::optional<ApplicationInfo> application(const QString& idPathOrName) const override;
    QList<QRect> panels() const override;

    // The MIME type a content type names: a MIME type stays as it is, a type
    // identifier ("public.plain-text") becomes its MIME type; empty when
    // unknown.
    static QString mimeTypeOf(const QString& contentType);

private:
    struct Private;
    void readEvents();
    void takeQueuedEvents() const;
    void announceActiveWindowChange();

    std::unique_ptr<Private> d;
};
