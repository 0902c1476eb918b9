/*
 * Activates the last foreign application, then polls until another process is in front or the time
 * is up, and pastes once. The timer is a child of the context, so destroying the context cancels
 * the paste. The lambda holds desktopApps by reference, so that object must outlive the wait.
 */
#include "foundation/utilities/FocusReturn.h"

#include "platform/applications/DesktopApplications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kPollIntervalMs = 20;

} // namespace

void pasteWhenFocusIsBack(DesktopApplications& desktopApps, QObject* context,
                          std::function<void()> paste, int timeoutMs)
{
    if (const std::optional<RunningApplication> previous = desktopApps.lastForeignApplication())
        desktopApps.activateApplication(*previous);
    const qint64 ownPid = QCoreApplication::applicationPid();
    auto* wait = new QTimer(context);
    wait->setInterval(kPollIntervalMs);
    QElapsedTimer since;
    since.start();
    QObject::connect(wait, &QTimer::timeout, wait,
                     [wait, since, &desktopApps, ownPid, timeoutMs, paste = std::move(paste)] {
                         const std::optional<RunningApplication> front =
                             desktopApps.frontmostApplication();
                         const bool focusIsBack = front && front->pid != ownPid;
                         if (!focusIsBack && since.elapsed() < timeoutMs)
                             return;
                         // Stopped before the paste, so an event loop run inside paste() cannot
                         // fire it twice.
                         wait->stop();
                         wait->deleteLater();
                         paste();
                     });
    wait->start();
}
