#pragma once

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class QObject;

// Postpones work that a burst of events would otherwise repeat: each request
// replaces the one still waiting, and only the last request of a burst runs,
// minimumDelay seconds after it was made.
//
// The "queue" is the object whose thread runs the blocks (the application
// object for the main queue); blocks run from that thread's event loop. A
// waiting block is not owned by the throttler: releasing the throttler does not
// cancel it, and it still runs at its time (without recording previousRun).
class Throttler {
public:
    Throttler(double minimumDelay, QObject* queue);
    ~Throttler();

    Throttler(const Throttler&) = delete;
    Throttler& operator=(const Throttler&) = delete;

    // Cancels the waiting block, if any, and schedules this one. Returns at once.
    void throttle(std::function<void()> block);
    // Cancels the waiting block, if any (its work item), so it never runs.
    void cancel();

    double minimumDelay() const { return m_minimumDelay; }
    // Applies to the next request.
    void setMinimumDelay(double seconds) { m_minimumDelay = seconds; }
    // When a block last started to run; the distant past before the first run.
    QDateTime previousRun() const;
    QObject* queue() const { return m_queue; }

private:
    struct WorkItem;
    struct State;

    double m_minimumDelay;
    QPointer<QObject> m_queue;
    std::shared_ptr<WorkItem> m_workItem;
    std::shared_ptr<State> m_state;
};
