/*
 * Hands work to an event loop, a timer or the global thread pool. Work for a loop is queued even
 * when the caller is already on that thread, so it never runs inside the call. Delays are turned
 * into whole milliseconds first, and the timer is then armed on the target's thread.
 */
#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <limits>

void Dispatch::mainAsync(Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning("Dispatch: no application object; the work is dropped");
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void Dispatch::mainAsync(QObject* context, Work work)
{
    if (!context)
        return mainAsync(std::move(work));
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

int Dispatch::delayMilliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Round away representation noise (0.29 * 1000 = 289.99999999999994)
    // before truncating to whole milliseconds.
    const double millis = std::floor(seconds * 1000.0 + 1e-6);
    // Clamped before the cast, as converting a double beyond int's range is undefined: 3,000,000
    // seconds would be 3,000,000,000 ms and becomes 2,147,483,647.
    if (millis >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(millis);
}

void Dispatch::mainAfter(double seconds, QObject* context, Work work)
{
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target) {
        qWarning("Dispatch: no application object; the work is dropped");
        return;
    }
    const int delay = delayMilliseconds(seconds);
    auto arm = [delay, target, work = std::move(work)]() mutable {
        QTimer::singleShot(delay, Qt::PreciseTimer, target, std::move(work));
    };
    // From another thread the arming itself is queued, so the delay counts from when the target's
    // loop reaches it.
    if (QThread::currentThread() == target->thread())
        arm();
    else
        QMetaObject::invokeMethod(target, std::move(arm), Qt::QueuedConnection);
}

void Dispatch::global(Work work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}
