#pragma once

#include <QObject>

#include <functional>

// The queues of the application, after the dispatch model its code is written
// in: the main queue is the GUI thread's event loop, global queues are a pool
// of worker threads (QThreadPool), and serial queues run their work one item
// at a time in order (SerialQueue).
class Dispatch {
public:
    using Work = std::function<void()>;

    // Runs work on the GUI thread at the next turn of its event loop. With a
    // context, the work runs only if the context still exists then (and on
    // the context's thread).
    static void mainAsync(Work work);
    static void mainAsync(QObject* context, Work work);

    // Runs work once on the context's thread after `seconds`; dropped when
    // the context dies first. The delay is truncated to whole milliseconds;
    // a negative or non-finite delay runs at the next turn of the loop.
    // Callable from any thread.
    static void mainAfter(double seconds, QObject* context, Work work);

    // Runs work on the global worker pool.
    static void global(Work work);

    // Milliseconds for a delay in seconds, as mainAfter() uses it.
    static int delayMilliseconds(double seconds);
};
