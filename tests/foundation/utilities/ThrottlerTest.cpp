#include "foundation/utilities/Throttler.h"

#include "Tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs the event loop for ms milliseconds.
void spin(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace

// Timings are checked with generous upper bounds: the machine may be busy, but
// a block must never run early, and a cancelled block must never run.

TEST(ThrottlerTest, BurstRunsOnlyTheLastBlockAfterTheFullDelay)
{
    // Calls 0.1 s apart; the delay is long enough that a busy machine does not
    // stretch the gaps past it.
    Throttler throttler(0.6, qApp);
    std::vector<int> ran;
    QElapsedTimer clock;
    clock.start();
    qint64 lastCall = 0;
    qint64 ranAt = -1;
    for (int i = 1; i <= 3; ++i) {
        lastCall = clock.elapsed();
        throttler.throttle([&, i] {
            ran.push_back(i);
            ranAt = clock.elapsed();
        });
        spin(100);
    }
    ASSERT_TRUE(waitFor([&] { return !ran.empty(); }, 3000));
    spin(300);
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_GE(ranAt - lastCall, 595);
}

TEST(ThrottlerTest, SpacedCallsBothRun)
{
    Throttler throttler(0.2, qApp);
    std::vector<int> ran;
    throttler.throttle([&] { ran.push_back(1); });
    ASSERT_TRUE(waitFor([&] { return ran.size() == 1; }, 3000));
    spin(100);
    throttler.throttle([&] { ran.push_back(2); });
    ASSERT_TRUE(waitFor([&] { return ran.size() == 2; }, 3000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(ThrottlerTest, RecordsPreviousRunAndAlwaysWaitsTheFullDelay)
{
    Throttler throttler(0.15, qApp);
    EXPECT_LT(throttler.previousRun().date().year(), 1900);
    bool ran = false;
    throttler.throttle([&] { ran = true; });
    ASSERT_TRUE(waitFor([&] { return ran; }, 3000));
    const QDateTime first = throttler.previousRun();
    EXPECT_LE(first.msecsTo(QDateTime::currentDateTime()), 2000);

    // Long after the last run the delay is still the full delay.
    spin(300);
    ran = false;
    QElapsedTimer clock;
    clock.start();
    throttler.throttle([&] { ran = true; });
    ASSERT_TRUE(waitFor([&] { return ran; }, 3000));
    EXPECT_GE(clock.elapsed(), 145);
    EXPECT_GT(throttler.previousRun(), first);
}

TEST(ThrottlerTest, ReleasedThrottlerStillRunsItsWaitingBlockOnce)
{
    int runs = 0;
    {
        Throttler throttler(0.1, qApp);
        throttler.throttle([&] { ++runs; });
    }
    ASSERT_TRUE(waitFor([&] { return runs == 1; }, 3000));
    spin(200);
    EXPECT_EQ(runs, 1);
}

TEST(ThrottlerTest, DelayChangeAppliesToTheNextRequest)
{
    Throttler throttler(5.0, qApp);
    throttler.setMinimumDelay(0.05);
    EXPECT_DOUBLE_EQ(throttler.minimumDelay(), 0.05);
    bool ran = false;
    throttler.throttle([&] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran; }, 2000));
}

TEST(ThrottlerTest, BlocksRunOnTheQueueThread)
{
    Throttler throttler(0.01, nullptr);
    QThread* ranOn = nullptr;
    throttler.throttle([&] { ranOn = QThread::currentThread(); });
    ASSERT_TRUE(waitFor([&] { return ranOn != nullptr; }, 2000));
    EXPECT_EQ(ranOn, qApp->thread());
}

TEST(ThrottlerTest, CancelledBlockNeverRuns)
{
    Throttler throttler(0.1, qApp);
    bool ran = false;
    throttler.throttle([&] { ran = true; });
    throttler.cancel();
    spin(400);
    EXPECT_FALSE(ran);
    // The next request runs as usual.
    throttler.throttle([&] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran; }, 3000));
}
