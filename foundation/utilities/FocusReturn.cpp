#include "foundation/utilities/FocusReturn.h"

#include "platform/applications/DesktopApplications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kPollIntervalMs = 20;

} // namespace

void pasteWhenFocusIsBack(Workspace& workspace, QObject* context, std::function<void()> paste,
                          int timeoutMs)
{
    if (const std::optional<RunningApplication> previous = workspace.lastForeignApplication())
        workspace.activateApplication(*previous);
    const qint64 ownPid = QCoreApplication::applicationPid();
    auto* wait = new QTimer(context);
    wait->setInterval(kPollIntervalMs);
    QElapsedTimer since;
    since.start();
    QObject::connect(wait, &QTimer::timeout, wait,
                     [wait, since, &workspace, ownPid, timeoutMs, paste = std::move(paste)] {
                         const std::optional<RunningApplication> front =
                             workspace.frontmostApplication();
                         const bool focusIsBack = front && front->pid != ownPid;
                         if (!focusIsBack && since.elapsed() < timeoutMs)
                             return;
                         wait->stop();
                         wait->deleteLater();
                         paste();
                     });
    wait->start();
}
