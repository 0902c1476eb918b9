/*
 * Exercises Dispatch and SerialQueue from the GUI thread of a running Qt application. Work posted
 * to that thread cannot start while a test body occupies it, so it runs only once waitFor lets
 * events through, whereas global and queued work proceeds on other threads. Closures capture test
 * locals by reference, so a test has to wait for its work before those locals go out of scope.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/SerialQueue.h"

#include "Tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

TEST(DispatchTest, DelaysAreTruncatedToWholeMilliseconds)
{
    EXPECT_EQ(Dispatch::delayMilliseconds(0.2), 200);
    EXPECT_EQ(Dispatch::delayMilliseconds(0.29), 290);
    EXPECT_EQ(Dispatch::delayMilliseconds(0.0005), 0);
    // 1.9999 s is 1999.9 ms: truncation gives 1999 where rounding would give 2000.
    EXPECT_EQ(Dispatch::delayMilliseconds(1.9999), 1999);
    EXPECT_EQ(Dispatch::delayMilliseconds(-1), 0);
    // Converting NaN or infinity to an integer is undefined in C++, so both must be caught before
    // the conversion.
    EXPECT_EQ(Dispatch::delayMilliseconds(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Dispatch::delayMilliseconds(std::numeric_limits<double>::infinity()), 0);
}

TEST(DispatchTest, MainAsyncRunsLaterOnTheGuiThread)
{
    bool ran = false;
    std::thread worker(
        [&] { Dispatch::mainAsync([&] { ran = QThread::currentThread() == qApp->thread(); }); });
    worker.join();
    // The worker has ended, yet its closure still waits for the event loop. That also means only
    // the GUI thread touches the plain bool.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitFor([&] { return ran; }));
}

TEST(DispatchTest, MainAfterWaitsAtLeastTheDelayAndDropsWorkOfADeadContext)
{
    QElapsedTimer timer;
    timer.start();
    qint64 elapsed = -1;
    QObject context;
    Dispatch::mainAfter(0.2, &context, [&] { elapsed = timer.elapsed(); });

    bool dropped = true;
    auto dying = std::make_unique<QObject>();
    Dispatch::mainAfter(0.05, dying.get(), [&] { dropped = false; });
    // The context dies well before its 50 ms are up. The 200 ms closure fires later, so by then a
    // closure that was not dropped would have shown itself.
    dying.reset();

    ASSERT_TRUE(waitFor([&] { return elapsed >= 0; }, 3000));
    EXPECT_GE(elapsed, 199);
    EXPECT_TRUE(dropped);
}

TEST(DispatchTest, MainAfterFromAWorkerRunsOnTheContextsThread)
{
    QObject context;
    bool onGui = false;
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        // The worker is gone before the 10 ms pass, so a timer bound to its thread could never
        // fire; the delay has to run on the thread of the context.
        Dispatch::mainAfter(0.01, &context,
                            [&] { onGui = QThread::currentThread() == qApp->thread(); });
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(waitFor([&] { return onGui; }));
}

TEST(DispatchTest, GlobalWorkRunsOffTheGuiThread)
{
    std::atomic<int> offGui{0};
    for (int i = 0; i < 8; ++i)
        Dispatch::global([&] {
            if (QThread::currentThread() != qApp->thread())
                ++offGui;
        });
    // One item run on the GUI thread would leave the count at 7 and fail the wait.
    EXPECT_TRUE(waitFor([&] { return offGui == 8; }));
}

TEST(SerialQueueTest, RunsItemsOneAtATimeInOrder)
{
    SerialQueue queue(QStringLiteral("com.tessarine.menuqueue"));
    QMutex mutex;
    QList<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            // The counter reaches 2 only if a second item starts before the first has decremented
            // it.
            if (++running > 1)
                overlapped = true;
            {
                QMutexLocker locker(&mutex);
                order.append(i);
            }
            // Every tenth item lingers before the decrement, which widens the window in which an
            // overlap would be seen.
            if (i % 10 == 0)
                QThread::usleep(200);
            --running;
        });
    }
    queue.waitForIdle();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order.at(i), i);
}

TEST(SerialQueueTest, SyncWaitsForTheItemAndKnowsItsOwnThread)
{
    SerialQueue queue(QStringLiteral("Monitor"));
    EXPECT_FALSE(queue.isCurrent());
    bool inside = false;
    int value = 0;
    queue.async([&] {
        QThread::msleep(20);
        value = 1;
    });
    // In order, 0 becomes 1 and then 10. Had sync() overtaken the sleeping item, the
    // multiplication would have come first and left 1.
    queue.sync([&] {
        inside = queue.isCurrent();
        value *= 10;
    });
    EXPECT_TRUE(inside);
    EXPECT_EQ(value, 10);
    // sync() from inside its own queue must not deadlock.
    bool nested = false;
    queue.sync([&] { queue.sync([&] { nested = true; }); });
    EXPECT_TRUE(nested);
}

TEST(SerialQueueTest, DestructionWaitsForQueuedWork)
{
    std::atomic<int> done{0};
    {
        SerialQueue queue(QStringLiteral("backup"));
        for (int i = 0; i < 5; ++i)
            queue.async([&] {
                QThread::msleep(5);
                ++done;
            });
    }
    // The queue's scope has closed without waitForIdle(), so the destructor itself must have run
    // all five items.
    EXPECT_EQ(done, 5);
}

} // namespace
