/*
 * Reactivates the last foreign application, then polls every 20 ms until another process is in
 * front or the timeout has passed, and pastes once.
 */
#include "clipboard/text/PasteWhenFocusIsBack.h"

#include "platform/workspace/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

void pasteWhenFocusIsBack(Workspace& workspace, QObject* context, std::function<void()> paste,
                          int timeoutMs)
{
    if (const std::optional<RunningApplication> previous = workspace.lastForeignApplication())
        workspace.activateApplication(*previous);
    const qint64 ownPid = QCoreApplication::applicationPid();
    // The context is both the timer's parent and the connection's receiver, so its destruction
    // ends the wait without a paste.
    auto* wait = new QTimer(context);
    wait->setInterval(20);
    QElapsedTimer since;
    since.start();
    Workspace* desktop = &workspace;
    QObject::connect(wait, &QTimer::timeout, context,
                     [wait, since, desktop, ownPid, timeoutMs, paste = std::move(paste)] {
                         const std::optional<RunningApplication> front =
                             desktop->frontmostApplication();
                         const bool focusIsBack = front && front->pid != ownPid;
                         if (!focusIsBack && since.elapsed() < timeoutMs)
                             return;
                         // Stopped before paste() runs, so an event loop inside it can't fire a
                         // second paste. The deletion is deferred because the timer is still
                         // emitting and owns this very lambda.
                         wait->stop();
                         wait->deleteLater();
                         paste();
                     });
    wait->start();
}
