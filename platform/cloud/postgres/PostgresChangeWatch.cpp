#include "platform/cloud/postgres/PostgresChangeWatch.h"

#include <QMetaObject>

void PostgresChangeWatch::Relay::notify()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!watch)
        return;
    // Queued to the watch's thread; dropped when the watch is gone by then.
    PostgresChangeWatch* target = watch;
    QMetaObject::invokeMethod(
        target, [target] { Q_EMIT target->changed(); }, Qt::QueuedConnection);
}

PostgresChangeWatch::PostgresChangeWatch(std::shared_ptr<Relay> relay,
                                         std::function<void()> stopped)
    : m_relay(std::move(relay)), m_stopped(std::move(stopped))
{
    std::lock_guard<std::mutex> lock(m_relay->mutex);
    m_relay->watch = this;
}

PostgresChangeWatch::~PostgresChangeWatch()
{
    bool current = false;
    {
        std::lock_guard<std::mutex> lock(m_relay->mutex);
        current = m_relay->watch == this;
        if (current)
            m_relay->watch = nullptr;
    }
    // A newer watch of the same connections keeps them listening.
    if (current && m_stopped)
        m_stopped();
}
