/*
 * Checks the delayed call onto the GUI thread and the lookup of the screen under the pointer. The
 * call is posted from a worker thread that is gone before the delay is up; the pointer checks are
 * left out where the platform does not move the pointer as asked.
 */
#include "foundation/utilities/MainQueue.h"

#include "Tools.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(MainQueueTest, RunsOnceOnTheGuiThreadAfterTheDelayFromAnyThread)
{
    // Atomic because a faulty call could run on a thread other than the one that reads it.
    std::atomic<int> runs = 0;
    QThread* ranOn = nullptr;
    QElapsedTimer clock;
    clock.start();
    qint64 ranAfter = -1;
    QThread* worker = QThread::create([&] {
        runOnMainAfter(0.2, [&] {
            ++runs;
            ranOn = QThread::currentThread();
            ranAfter = clock.elapsed();
        });
    });
    worker->start();
    // The worker ends before the 200 ms are over, so the call cannot depend on its thread living
    // on.
    worker->wait();
    delete worker;
    ASSERT_TRUE(waitFor([&] { return runs == 1; }, 3000));
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_GE(ranAfter, 195);
    // Waits for another full delay to catch a second run.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
}

TEST(MainQueueTest, ScreenUnderTheMouse)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    QCursor::setPos(primary->geometry().center());
    if (QCursor::pos() != primary->geometry().center())
        GTEST_SKIP() << "this platform cannot move the pointer";
    EXPECT_EQ(screenWithMouse(), primary);
    QCursor::setPos(primary->geometry().bottomRight() + QPoint(500, 500));
    // A platform may hold the pointer at the screen's edge; no screen is expected only when it
    // really went 500 pixels beyond.
    if (QCursor::pos() == primary->geometry().bottomRight() + QPoint(500, 500))
        EXPECT_EQ(screenWithMouse(), nullptr);
}
