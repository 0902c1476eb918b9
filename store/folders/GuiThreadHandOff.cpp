/*
 * Runs closures from a worker thread on the thread of a context object, through Qt's queued
 * invocations. call() and post() both go through queue(), which counts the step and its weight in
 * a shared State; the queued lambda takes them off again and wakes the waiters. One mutex guards
 * the counters, and one wait condition serves callers waiting for a result, for room or for an
 * empty queue, so each waiter checks its own condition again after waking. Cancelling is final: no
 * code here resets it.
 */
#include "store/folders/GuiThreadHandOff.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// Shared by pointer with each queued lambda, so a lambda that runs after the GuiThreadHandOff is
// gone still finds its mutex and counters.
struct GuiThreadHandOff::State {
    QMutex mutex;
    QWaitCondition changed;
    qint64 bytesQueued = 0;
    int stepsQueued = 0;
    bool cancelled = false;
    std::atomic_bool cancelledFlag{false};

    // Needs the mutex held, so that the change can't fall between a waiter's check and its wait
    // and be missed.
    void setCancelled()
    {
        cancelled = true;
        cancelledFlag = true;
        changed.wakeAll();
    }
};

GuiThreadHandOff::GuiThreadHandOff(QObject* guiContext) : GuiThreadHandOff(guiContext, Budget()) {}

GuiThreadHandOff::GuiThreadHandOff(QObject* guiContext, Budget budget)
    : m_context(guiContext), m_budget(budget), m_state(std::make_shared<State>())
{}

void GuiThreadHandOff::queue(std::function<void()> step, qint64 weight, bool* done)
{
    // Called with the mutex held; the step runs on the context's thread.
    ++m_state->stepsQueued;
    m_state->bytesQueued += weight;
    std::shared_ptr<State> state = m_state;
    const bool queued = m_context && QMetaObject::invokeMethod(
                                         m_context.data(),
                                         [state, step = std::move(step), weight, done] {
                                             // Cancelling happens on this thread too, so a
                                             // step seen here as not cancelled runs while
                                             // its worker still waits for it.
                                             state->mutex.lock();
                                             const bool cancelled = state->cancelled;
                                             state->mutex.unlock();
                                             if (!cancelled)
                                                 step();
                                             QMutexLocker locker(&state->mutex);
                                             // Taken off after the step, so a running step still
                                             // counts and drain() keeps waiting for it.
                                             --state->stepsQueued;
                                             state->bytesQueued -= weight;
                                             // done points into the stack frame of call(), which
                                             // may have returned after a cancel, so it is written
                                             // only while not cancelled.
                                             if (done && !state->cancelled)
                                                 *done = true;
                                             state->changed.wakeAll();
                                         },
                                         Qt::QueuedConnection);
    if (!queued) {
        // No GUI context any more: nothing will ever run.
        m_state->setCancelled();
    }
}

bool GuiThreadHandOff::onGuiThread() const
{
    return m_context && QThread::currentThread() == m_context->thread();
}

bool GuiThreadHandOff::call(const std::function<void()>& step)
{
    // Queueing and waiting here would block the very thread that has to run the step.
    if (onGuiThread()) {
        if (isCancelled())
            return false;
        step();
        return true;
    }
    bool done = false;
    QMutexLocker locker(&m_state->mutex);
    if (m_state->cancelled)
        return false;
    queue(step, 0, &done);
    while (!done && !m_state->cancelled)
        m_state->changed.wait(&m_state->mutex);
    // False also when the step ran but a cancel came before this thread woke.
    return done && !m_state->cancelled;
}

bool GuiThreadHandOff::post(std::function<void()> step, qint64 weightBytes)
{
    if (onGuiThread())
        return call(step);
    // With the default budget, 10 MiB queued and 7 MiB new make 17, over 16, so the step waits; a
    // 20 MiB step enters once the queue is empty.
    QMutexLocker locker(&m_state->mutex);
    // One step always goes through, however heavy, so nothing waits forever.
    while (!m_state->cancelled && m_state->stepsQueued > 0 &&
           (m_state->stepsQueued >= m_budget.maxSteps ||
            m_state->bytesQueued + weightBytes > m_budget.maxBytes))
        m_state->changed.wait(&m_state->mutex);
    if (m_state->cancelled)
        return false;
    queue(std::move(step), weightBytes, nullptr);
    return !m_state->cancelled;
}

bool GuiThreadHandOff::drain()
{
    QMutexLocker locker(&m_state->mutex);
    while (!m_state->cancelled && m_state->stepsQueued > 0)
        m_state->changed.wait(&m_state->mutex);
    return !m_state->cancelled;
}

bool GuiThreadHandOff::isCancelled() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->cancelled;
}

void GuiThreadHandOff::cancel()
{
    QMutexLocker locker(&m_state->mutex);
    m_state->setCancelled();
}

const std::atomic_bool* GuiThreadHandOff::cancelledFlag() const
{
    return &m_state->cancelledFlag;
}
