/*
 * Checks how a worker thread gets steps run on the GUI thread, a part played here by the test's
 * own thread. Posted steps run only while that thread spins its event loop, so the first two tests
 * wait with waitFor, and the last one deliberately does not.
 */
#include "store/folders/GuiThreadHandOff.h"
#include "store/folders/BackgroundFileWork.h"

#include "tests/support/Tools.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(GuiThreadHandOff, StepsRunOnTheGuiThreadInOrder)
{
    QObject context;
    BackgroundFileWork work(&context);
    QList<int> order;
    QList<QThread*> threads;
    bool ended = false;
    QObject::connect(&work, &BackgroundFileWork::finished, [&] { ended = true; });
    work.start([&](GuiThreadHandOff& gui) {
        for (int i = 0; i < 100; ++i)
            gui.post([&, i] {
                // Both lists are changed only by steps on the GUI thread and read after the work
                // has ended, so they need no lock.
                order.append(i);
                threads.append(QThread::currentThread());
            });
        int answer = 0;
        gui.call([&] { answer = 42; });
        // call has returned only after its step ran, so answer is already 42. It is captured by
        // copy because the worker's local may be gone when this step runs.
        gui.post([&, answer] { order.append(answer); });
    });
    ASSERT_TRUE(waitFor([&] { return ended; }, 10000));
    ASSERT_EQ(order.size(), 101);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order.at(i), i);
    EXPECT_EQ(order.back(), 42);
    for (QThread* thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(GuiThreadHandOff, AFastWorkerWaitsForTheGuiThread)
{
    QObject context;
    GuiThreadHandOff::Budget budget;
    budget.maxBytes = 1000;
    budget.maxSteps = 4;
    BackgroundFileWork work(&context, budget);
    std::atomic_int queuedAhead{0};
    std::atomic_int mostAhead{0};
    bool ended = false;
    QObject::connect(&work, &BackgroundFileWork::finished, [&] { ended = true; });
    work.start([&](GuiThreadHandOff& gui) {
        for (int i = 0; i < 50; ++i) {
            // Each step is charged 300 bytes: three make 900 of the 1000 allowed, and a fourth
            // would make 1200.
            gui.post([&] { --queuedAhead; }, 300);
            // The count rises after post returns, so the step may already have run and taken it to
            // -1. The reading can fall short of the steps in flight but not exceed them.
            mostAhead = std::max(mostAhead.load(), ++queuedAhead);
        }
    });
    ASSERT_TRUE(waitFor([&] { return ended; }, 10000));
    // Never more than ~1000 bytes' worth (and one step more) in flight.
    EXPECT_LE(mostAhead.load(), 4);
    EXPECT_EQ(queuedAhead.load(), 0);
}

TEST(GuiThreadHandOff, StoppingReleasesAWorkerThatWaitsForTheGuiThread)
{
    QObject context;
    auto work = std::make_unique<BackgroundFileWork>(&context);
    std::atomic_bool callAnswered{true};
    std::atomic_bool started{false};
    bool ranAfterStop = false;
    work->start([&](GuiThreadHandOff& gui) {
        started = true;
        // The GUI thread is not running its loop: this waits until stop().
        callAnswered = gui.call([&] { ranAfterStop = true; });
        EXPECT_TRUE(gui.isCancelled());
        EXPECT_TRUE(gui.cancelledFlag()->load());
        EXPECT_FALSE(gui.post([] {}));
    });
    // Sleeps instead of using waitFor: spinning the loop would run the step and answer the call
    // before stop.
    while (!started)
        QThread::msleep(1);
    QThread::msleep(20);
    work->stop();
    // It starts as true, so false shows that call itself returned without an answer.
    EXPECT_FALSE(callAnswered);
    // Gives a leftover step its chance to run, so the next check shows that it was dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfterStop);
    EXPECT_FALSE(work->isRunning());
}

} // namespace
