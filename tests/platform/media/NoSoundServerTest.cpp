/*
 * Checks what sound playing and the output volume do when no PulseAudio server can be reached:
 * they say so on the console and carry on. The fixture points PULSE_SERVER at a dead socket before
 * the test body makes its objects, and a ConsoleCapture made ahead of them gathers the lines to
 * compare.
 */
#include "platform/media/PulseOutputVolume.h"
#include "platform/media/PulseSound.h"

#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"

#include <gtest/gtest.h>

namespace {

// No sound server: the socket names a place where none listens.
class NoSoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + TestSession::instance().runtimeDir() +
                                 QStringLiteral("/no-such-server"))
                                    .toUtf8());
    }
};

TEST_F(NoSoundServer, SoundsSayOnceThatTheyAreOff)
{
    ConsoleCapture console;
    PulseSound sound;
    sound.play(QStringLiteral("Morse"));
    EXPECT_TRUE(waitFor([&] { return !console.lines().isEmpty(); }, 5000));
    sound.play(QStringLiteral("Purr"));
    sound.play(QStringLiteral("Morse"));
    // A condition that stays false makes waitFor a plain pause: half a second in which a second
    // line could still turn up before the count is taken.
    waitFor([] { return false; }, 500);
    ASSERT_EQ(console.lines().size(), 1) << console.lines().join('\n').toStdString();
    EXPECT_TRUE(console.lines().first().startsWith(QLatin1String("No sound server")));
}

TEST_F(NoSoundServer, VolumeSaysThereIsNoDevice)
{
    ConsoleCapture console;
    PulseOutputVolume volume;
    EXPECT_EQ(volume.systemOutputVolume(), 0.0f);
    // Reading reports before it returns, so there is no wait here, unlike after the set below.
    EXPECT_EQ(console.lines(), QStringList{"Audio device not found!"});
    volume.setSystemOutputVolume(true, 0.5f);
    EXPECT_TRUE(waitFor([&] { return console.lines().size() == 2; }, 5000));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(console.lines(), QStringList({"Audio device not found!", "Audio Device unknown"}));
}

TEST_F(NoSoundServer, OutOfRangeVolumeWithoutADeviceSaysOnlyThatThereIsNone)
{
    ConsoleCapture console;
    PulseOutputVolume volume;
    volume.setSystemOutputVolume(true, 1.5f);
    EXPECT_TRUE(waitFor([&] { return !console.lines().isEmpty(); }, 5000));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(console.lines(), QStringList{"Audio Device unknown"});
}

} // namespace
