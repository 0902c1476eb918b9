#include "platform/cloud/postgres/PostgresChangeWatch.h"

#include <QMetaObject>
#include <QTimer>

namespace {

// Changes told within this long of the first become one: a team's copies
// come in bursts, and each change told makes a fetch.
constexpr int kGatherMs = 100;

} // namespace

void PostgresChangeWatch::Relay::notify()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!watch || pending)
        return;
    pending = true;
    // Queued to the watch's thread; dropped when the watch is gone by then.
    PostgresChangeWatch* target = watch;
    QMetaObject::invokeMethod(
        target, [target] { QTimer::singleShot(kGatherMs, target, [target] { target->tell(); }); },
        Qt::QueuedConnection);
}

void PostgresChangeWatch::tell()
{
    {
        std::lock_guard<std::mutex> lock(m_relay->mutex);
        m_relay->pending = false;
    }
    Q_EMIT changed();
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
        if (current) {
            m_relay->watch = nullptr;
            m_relay->pending = false;
        }
    }
    // A newer watch of the same connections keeps them listening.
    if (current && m_stopped)
        m_stopped();
}
