/*
 * Runs PulseOutputVolume against a real PulseAudio server and uses pactl as the independent second
 * view. Tests either change the sink with pactl and read it through the class, or set it through
 * the class and poll pactl until the change arrives. The state lives in the server and outlasts a
 * test, so the fixture puts the sink back to a known start each time.
 */
#include "platform/media/PulseOutputVolume.h"

#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Trimming matters to sinkMuted, whose endsWith check would fail on a trailing newline.
QString pactl(const QStringList& arguments)
{
    return QString::fromUtf8(runTool(QStringLiteral("pactl"), arguments).out).trimmed();
}

// The test sink's volume in percent, as pactl shows it.
int sinkPercent()
{
    const QString text =
        pactl({QStringLiteral("get-sink-volume"), QStringLiteral("tessarine_test_sink")});
    // The first percentage in the text stands for the whole sink. Without a match the result is
    // -1, which no expectation here accepts as a volume.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)%")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool sinkMuted()
{
    return pactl({QStringLiteral("get-sink-mute"), QStringLiteral("tessarine_test_sink")})
        .endsWith(QLatin1String("yes"));
}

class OutputVolumeTest : public ::testing::Test {
protected:
    // Tests start from the test sink as default, at 80 % and not muted; the later checks for 80
    // rely on this.
    void SetUp() override
    {
        ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("tessarine_test_sink")});
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("tessarine_test_sink"),
               QStringLiteral("80%")});
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("tessarine_test_sink"),
               QStringLiteral("0")});
    }
};

TEST_F(OutputVolumeTest, ReadsTheDefaultSink)
{
    PulseOutputVolume volume;
    // PulseAudio holds volumes as integers, so a percentage need not come back as the exact
    // fraction.
    EXPECT_NEAR(volume.systemOutputVolume(), 0.8f, 0.01f);
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("tessarine_test_sink"),
           QStringLiteral("30%")});
    // The same object must see a change made from outside after its first read.
    EXPECT_NEAR(volume.systemOutputVolume(), 0.3f, 0.01f);
    // Above 100 % reads as the top of the range.
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("tessarine_test_sink"),
           QStringLiteral("130%")});
    EXPECT_FLOAT_EQ(volume.systemOutputVolume(), 1.0f);
}

TEST_F(OutputVolumeTest, SetsTheVolumeAndUnmutes)
{
    ConsoleCapture console;
    PulseOutputVolume volume;
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("tessarine_test_sink"),
           QStringLiteral("1")});
    // The sink was muted behind the object's back; the true flag has to lift that as well as set
    // the level.
    volume.setSystemOutputVolume(true, 0.5f);
    EXPECT_TRUE(waitFor([] { return sinkPercent() == 50 && !sinkMuted(); }, 5000))
        << sinkPercent() << " muted " << sinkMuted();
    EXPECT_NEAR(volume.systemOutputVolume(), 0.5f, 0.01f);
    // Without the unmute flag the mute stays as it is.
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("tessarine_test_sink"),
           QStringLiteral("1")});
    volume.setSystemOutputVolume(false, 0.25f);
    EXPECT_TRUE(waitFor([] { return sinkPercent() == 25; }, 5000));
    EXPECT_TRUE(sinkMuted());
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
}

TEST_F(OutputVolumeTest, BelowTheThresholdMutesAndKeepsTheVolume)
{
    PulseOutputVolume volume;
    // 0.04 is below the threshold of 0.05, so the sink is muted and its level stays at the
    // fixture's 80 %.
    volume.setSystemOutputVolume(true, 0.04f);
    EXPECT_TRUE(waitFor([] { return sinkMuted(); }, 5000));
    EXPECT_EQ(sinkPercent(), 80);
    // The threshold itself is a volume.
    volume.setSystemOutputVolume(true, 0.05f);
    EXPECT_TRUE(waitFor([] { return sinkPercent() == 5 && !sinkMuted(); }, 5000)) << sinkPercent();
}

TEST_F(OutputVolumeTest, OutOfRangeRequestsAreClampedWithALine)
{
    ConsoleCapture console;
    PulseOutputVolume volume;
    volume.setSystemOutputVolume(true, 1.5f);
    EXPECT_TRUE(waitFor([] { return sinkPercent() == 100; }, 5000));
    // The numbers are padded to five characters, which explains the space before 1.50 and its
    // absence before -0.50.
    EXPECT_EQ(console.lines(),
              QStringList{"Tentative volume ( 1.50) was out of range; reset to  1.00"});
    volume.setSystemOutputVolume(true, -0.5f);
    // -0.5 is clamped to 0, which is below the threshold, so the result is a mute.
    EXPECT_TRUE(waitFor([] { return sinkMuted(); }, 5000));
    EXPECT_EQ(console.lines().last(),
              QStringLiteral("Tentative volume (-0.50) was out of range; reset to  0.00"));
}

TEST_F(OutputVolumeTest, FollowsTheDefaultSink)
{
    pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
           QStringLiteral("sink_name=tessarine_second_sink")});
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("tessarine_second_sink")});
    PulseOutputVolume volume;
    volume.setSystemOutputVolume(true, 0.42f);
    EXPECT_TRUE(waitFor(
        [] {
            return pactl(
                       {QStringLiteral("get-sink-volume"), QStringLiteral("tessarine_second_sink")})
                .contains(QLatin1String("42%"));
        },
        5000));
    // The first sink still at its starting level shows that only the default one was changed.
    EXPECT_EQ(sinkPercent(), 80);
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("tessarine_test_sink")});
}

} // namespace
