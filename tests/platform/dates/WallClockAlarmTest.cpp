/*
 * Checks an alarm set to a moment of the wall clock: it rings once when that moment comes,
 * promptly when it has already passed, and not after being disarmed or given another moment. The
 * tests count its signal while waitFor() lets time pass.
 */
#include "platform/dates/WallClockAlarm.h"

#include "Tools.h"

#include <gtest/gtest.h>

TEST(WallClockAlarm, RingsOnceAtItsMomentAndAtOnceForAMomentPast)
{
    WallClockAlarm alarm;
    int rings = 0;
    QObject::connect(&alarm, &WallClockAlarm::rang, [&] { ++rings; });
    const QDateTime moment = QDateTime::currentDateTime().addMSecs(300);
    alarm.arm(moment);
    EXPECT_TRUE(alarm.isArmed());
    ASSERT_TRUE(waitFor([&] { return rings == 1; }, 5000));
    // Not before its moment.
    EXPECT_GE(QDateTime::currentDateTime(), moment);
    EXPECT_FALSE(alarm.isArmed());
    // The condition is never true, so this waits out the full time and gives a second ring the
    // chance to show.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(rings, 1);

    alarm.arm(QDateTime::currentDateTime().addSecs(-60));
    ASSERT_TRUE(waitFor([&] { return rings == 2; }, 5000));
}

TEST(WallClockAlarm, ADisarmedOrReplacedMomentDoesNotRing)
{
    WallClockAlarm alarm;
    QStringList rings;
    QObject::connect(&alarm, &WallClockAlarm::rang, [&] { rings << QStringLiteral("rang"); });
    alarm.arm(QDateTime::currentDateTime().addMSecs(200));
    alarm.disarm();
    EXPECT_FALSE(alarm.isArmed());
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(rings.isEmpty());

    // A second arm replaces the first moment.
    alarm.arm(QDateTime::currentDateTime().addMSecs(200));
    alarm.arm(QDateTime::currentDateTime().addSecs(3600));
    // This outlasts the replaced 200 ms moment; the alarm must stay silent yet remain armed for
    // the later one.
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(rings.isEmpty());
    EXPECT_TRUE(alarm.isArmed());
}
