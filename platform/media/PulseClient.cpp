/*
 * Keeps one connection to the PulseAudio server on a threaded main loop and runs work on it.
 * post() runs its work at once when the context is ready; otherwise it queues the work and
 * connects, and the state callback later runs or fails the queue. call() connects too, but blocks
 * its thread until the operation ends, the connection breaks or a timer fires. The context and the
 * queue are shared between threads and guarded by the loop's lock. A broken connection is replaced
 * at the next post() or call().
 */
#include "platform/media/PulseClient.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <deque>
#include <utility>

namespace {

// Work waiting for a connection. Once it leaves the queue, either work or failed is called, not
// both; when the client is destroyed first, neither is.
struct Pending {
    std::function<void(pa_context*)> work;
    std::function<void(const QString&)> failed;
};

// The end of one call()'s wait; each waiting thread has its own.
struct Deadline {
    pa_threaded_mainloop* loop;
    bool passed = false;

    // Runs on the loop's thread. It frees its own event, so call() may free the timer only while
    // passed is false.
    static void reached(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                        void* userdata)
    {
        auto* self = static_cast<Deadline*>(userdata);
        self->passed = true;
        api->time_free(event);
        pa_threaded_mainloop_signal(self->loop, 0);
    }
};

} // namespace

struct PulseClient::Impl {
    QByteArray name;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::deque<Pending> pending;

    // All of these run with the loop locked.
    pa_context_state_t state() const
    {
        return context ? pa_context_get_state(context) : PA_CONTEXT_TERMINATED;
    }

    QString lastError() const
    {
        // No context, or an error code of 0, is reported as a refused connection, so a failure
        // never reads as success.
        const int code = context ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED;
        return QString::fromUtf8(pa_strerror(code ? code : PA_ERR_CONNECTIONREFUSED));
    }

    void dropContext()
    {
        if (!context)
            return;
        // The callback goes first: disconnecting changes the state, and stateChanged() would then
        // fail the work post() has just queued for the next connection.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    // Starts a new connection unless one is ready or under way.
    void connect()
    {
        const pa_context_state_t s = state();
        if (context && PA_CONTEXT_IS_GOOD(s))
            return;
        dropContext();
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.constData());
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.corvalstone.Tessarine");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), name.constData(),
                                               properties);
        pa_proplist_free(properties);
        if (!context)
            return;
        pa_context_set_state_callback(context, &Impl::stateChanged, this);
        // Never start a sound server of our own: the user's session has one
        // or has none.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            failPending();
    }

    void runPending()
    {
        while (!pending.empty()) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            if (next.work)
                next.work(context);
        }
    }

    void failPending()
    {
        const QString reason = lastError();
        std::deque<Pending> failing;
        // The queue is emptied before the callbacks run, so a second report of the same failure
        // finds nothing and no callback runs twice.
        failing.swap(pending);
        for (Pending& p : failing)
            if (p.failed)
                p.failed(reason);
    }

    static void stateChanged(pa_context* c, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        if (c != self->context)
            return;
        const pa_context_state_t s = pa_context_get_state(c);
        if (s == PA_CONTEXT_READY)
            self->runPending();
        else if (!PA_CONTEXT_IS_GOOD(s))
            self->failPending();
        // Wakes the threads waiting in call(), which look at the new state themselves.
        pa_threaded_mainloop_signal(self->loop, 0);
    }
};

PulseClient::PulseClient(const QString& applicationName) : d(std::make_unique<Impl>())
{
    d->name = applicationName.toUtf8();
    d->loop = pa_threaded_mainloop_new();
    // A loop that cannot start is freed and left null, which the other methods take to mean that
    // there is no sound thread.
    if (d->loop && pa_threaded_mainloop_start(d->loop) < 0) {
        pa_threaded_mainloop_free(d->loop);
        d->loop = nullptr;
    }
}

PulseClient::~PulseClient()
{
    if (!d->loop)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->pending.clear();
    d->dropContext();
    // The lock must be released before the stop, which waits for the loop's thread to end; that
    // thread may need the lock to get there.
    pa_threaded_mainloop_unlock(d->loop);
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

pa_threaded_mainloop* PulseClient::mainloop() const
{
    return d->loop;
}

// Must not be called on the loop's own thread, which may not take the lock. The work runs with the
// lock held, on the caller's thread when the connection is ready, else on the loop's, so it should
// not block. failed may run on either thread.
void PulseClient::post(std::function<void(pa_context*)> work,
                       std::function<void(const QString&)> failed)
{
    if (!d->loop) {
        if (failed)
            failed(QStringLiteral("no sound thread"));
        return;
    }
    pa_threaded_mainloop_lock(d->loop);
    if (d->state() == PA_CONTEXT_READY) {
        work(d->context);
    } else {
        // Queued before connecting, because connect() can fail at once and then has to find this
        // entry to report it.
        d->pending.push_back(Pending{std::move(work), std::move(failed)});
        d->connect();
    }
    pa_threaded_mainloop_unlock(d->loop);
}

// For the callbacks of operations started through call(): a finished operation does not wake the
// waiting thread by itself, so without this call() would sleep on until something else signals.
void PulseClient::wake()
{
    if (d->loop)
        pa_threaded_mainloop_signal(d->loop, 0);
}

// start runs with the lock held and hands over its reference to the operation; null counts as
// failure. One deadline covers both waits: of 500 ms, a connection that takes 300 leaves 200 for
// the operation. Like post(), not for the loop's own thread.
bool PulseClient::call(const std::function<pa_operation*(pa_context*)>& start, int timeoutMs,
                       QString* error)
{
    if (!d->loop) {
        if (error)
            *error = QStringLiteral("no sound thread");
        return false;
    }
    pa_threaded_mainloop_lock(d->loop);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(d->loop);
    Deadline deadline{d->loop};
    timeval end;
    pa_gettimeofday(&end);
    pa_timeval_add(&end, pa_usec_t(timeoutMs) * PA_USEC_PER_MSEC);
    pa_time_event* timer = api->time_new(api, &end, &Deadline::reached, &deadline);

    bool ok = false;
    QString reason;
    d->connect();
    // Waiting releases the lock while asleep. A signal wakes every waiter, whatever it was meant
    // for, so the conditions are tested again each time.
    while (d->context && d->state() != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(d->state()) &&
           !deadline.passed)
        pa_threaded_mainloop_wait(d->loop);
    if (d->state() != PA_CONTEXT_READY) {
        reason =
            deadline.passed ? QStringLiteral("the sound server does not answer") : d->lastError();
    } else if (pa_operation* operation = start(d->context)) {
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !deadline.passed &&
               d->state() == PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(d->loop);
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            // Cancelled so that its callback cannot run later, when the data it writes to may be
            // gone with the caller.
            pa_operation_cancel(operation);
            reason = deadline.passed ? QStringLiteral("the sound server does not answer")
                                     : d->lastError();
        } else {
            // Done means that the server answered; whether it accepted the request is told only to
            // the operation's own callback.
            ok = pa_operation_get_state(operation) == PA_OPERATION_DONE;
            if (!ok)
                reason = d->lastError();
        }
        pa_operation_unref(operation);
    } else {
        reason = d->lastError();
    }
    // The event points at deadline on this stack, so it must be gone before the return. One that
    // has fired has already freed itself.
    if (!deadline.passed)
        api->time_free(timer);
    pa_threaded_mainloop_unlock(d->loop);
    if (error)
        *error = reason;
    return ok;
}
