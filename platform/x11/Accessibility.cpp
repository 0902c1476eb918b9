/*
 * Runs the trust test on a pool thread and queues its answer to the thread of the context object.
 */
#include "platform/x11/Accessibility.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

Accessibility::~Accessibility() = default;

void Accessibility::checkTrust(QObject* context, std::function<void(bool trusted)> handler)
{
    QPointer<QObject> guard(context);
    // The handler moves into the task, which usually outlives this call.
    QThreadPool::globalInstance()->start([this, guard, handler = std::move(handler)] {
        const bool trusted = isProcessTrusted();
        if (guard)
            QMetaObject::invokeMethod(
                guard, [handler, trusted] { handler(trusted); }, Qt::QueuedConnection);
    });
}
