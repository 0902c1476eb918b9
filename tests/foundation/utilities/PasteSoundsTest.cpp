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
    UserDefaults defaults(path);
    RecordingSound sound;

    playPasteSound(defaults, sound);
    playMultiplePasteSound(defaults, sound);
    EXPECT_TRUE(sound.played.isEmpty());

    defaults.setBool(DefaultsKey::PasteSound, true);
    playPasteSound(defaults, sound);
    playMultiplePasteSound(defaults, sound);
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0].first, QStringLiteral("Morse"));
    EXPECT_FLOAT_EQ(sound.played[0].second, 1.0f);

    defaults.setBool(DefaultsKey::MultiplePasteSound, true);
    defaults.setBool(DefaultsKey::PasteSound, false);
    playPasteSound(defaults, sound);
    playMultiplePasteSound(defaults, sound);
    ASSERT_EQ(sound.played.size(), 2);
    EXPECT_EQ(sound.played[1].first, QStringLiteral("Purr"));
    EXPECT_TRUE(Sound::exists(QStringLiteral("Morse")));
    EXPECT_TRUE(Sound::exists(QStringLiteral("Purr")));
}
