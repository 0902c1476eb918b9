/*
 * Delays a block with a one-shot timer and skips it if a later request or a cancel came first.
 * Each request has its own WorkItem flag, shared with its timer's lambda, so cancelling only sets
 * the flag and the timer still fires, without effect.
 */
#include "foundation/utilities/Throttler.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

struct Throttler::WorkItem {
    std::atomic<bool> cancelled{false};
};

// What a run records; shared weakly with the waiting blocks so that a block
// outliving its throttler records nothing.
struct Throttler::State {
    mutable std::mutex mutex;
    QDateTime previousRun = QDate(1, 1, 1).startOfDay(Qt::UTC);
};

Throttler::Throttler(double minimumDelay, QObject* queue)
    : m_minimumDelay(minimumDelay), m_queue(queue ? queue : QCoreApplication::instance()),
      m_workItem(std::make_shared<WorkItem>()), m_state(std::make_shared<State>())
{}

Throttler::~Throttler() = default;

void Throttler::throttle(std::function<void()> block)
{
    m_workItem->cancelled = true;
    auto item = std::make_shared<WorkItem>();
    m_workItem = item;

    std::weak_ptr<State> state = m_state;
    const double seconds = std::isfinite(m_minimumDelay) ? std::max(0.0, m_minimumDelay) : 0.0;
    // A delay of 0.25 s becomes 250 ms. Negative, infinite and NaN delays are already 0 here, and
    // the cap keeps the conversion to int in range.
    const int msec = int(std::min(seconds * 1000.0, double(std::numeric_limits<int>::max())));
    QObject* context = m_queue ? m_queue.data() : QCoreApplication::instance();
    if (!context) {
        qWarning("Throttler: no queue to run on");
        return;
    }
    QTimer::singleShot(msec, Qt::PreciseTimer, context, [item, state, block = std::move(block)] {
        if (item->cancelled)
            return;
        if (auto alive = state.lock()) {
            std::lock_guard lock(alive->mutex);
            alive->previousRun = QDateTime::currentDateTime();
        }
        // The mutex is released by now, so the block may call previousRun() without a deadlock.
        if (block)
            block();
    });
}

void Throttler::cancel()
{
    m_workItem->cancelled = true;
}

QDateTime Throttler::previousRun() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->previousRun;
}
