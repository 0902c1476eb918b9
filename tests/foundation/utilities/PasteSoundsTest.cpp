/*
 * Checks that the sounds for a single and a multiple paste each obey their own setting, using a
 * Sound that records names and volumes instead of playing. The record is not cleared between
 * steps, so its counts and indexes run on through the test.
 */
#include "foundation/utilities/PasteSounds.h"

#include "TestSession.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/media/Sound.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Records what would have been played.
class RecordingSound : public Sound {
public:
    void play(const QString& name, float volume) override { played.append({name, volume}); }
    QList<QPair<QString, float>> played;
};

} // namespace

TEST(PasteSoundsTest, EachSoundFollowsItsSetting)
{
    const QString path = TestSession::instance().root() + QStringLiteral("/sounds.plist");
    QFile::remove(path);
    Settings settings(path);
    RecordingSound sound;

    // Nothing is stored in the new file yet, so both sounds are off by default.
    playPasteSound(settings, sound);
    playMultiplePasteSound(settings, sound);
    EXPECT_TRUE(sound.played.isEmpty());

    // Both functions are called with one setting on; a single record shows that the other function
    // does not follow this setting.
    settings.setBool(DefaultsKey::PasteSound, true);
    playPasteSound(settings, sound);
    playMultiplePasteSound(settings, sound);
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0].first, QStringLiteral("Morse"));
    EXPECT_FLOAT_EQ(sound.played[0].second, 1.0f);

    settings.setBool(DefaultsKey::MultiplePasteSound, true);
    // With the settings swapped, the record grows from 1 to 2 and the new sound is at index 1.
    settings.setBool(DefaultsKey::PasteSound, false);
    playPasteSound(settings, sound);
    playMultiplePasteSound(settings, sound);
    ASSERT_EQ(sound.played.size(), 2);
    EXPECT_EQ(sound.played[1].first, QStringLiteral("Purr"));
    // The recorder accepts any name, so the two names are also checked to be real sounds.
    EXPECT_TRUE(Sound::exists(QStringLiteral("Morse")));
    EXPECT_TRUE(Sound::exists(QStringLiteral("Purr")));
}
