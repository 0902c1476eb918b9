// The General pane's sounds: the sound boxes, the output volume, the
// program's sound and the twin trigger-sound controls.

#include "PreferencesFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/general/SoundSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace {

// Works the sound controls and reads the effects from fakes: sound.played lists what was played
// and how loud, volume holds what was asked of the output.
class GeneralSoundTest : public PreferencesFixture {
protected:
    void SetUp() override { writeFirstRunSettings(); }
    SoundSettings& sounds() { return pane().sounds(); }
    // Chooses a title as a user would. setCurrentIndex alone does not send activated, so that
    // signal is sent by hand.
    void choose(QComboBox* popUp, const QString& title)
    {
        const int index = popUp->findText(title);
        popUp->setCurrentIndex(index);
        Q_EMIT popUp->activated(index);
    }
};

} // namespace

// Each box starts out checked, so the first click turns it off and must be silent. Only the
// second, which turns it on, plays the sound the box stands for, once.
TEST_F(GeneralSoundTest, ASoundBoxPlaysItsSoundWhenTurnedOn)
{
    struct Case {
        const char* key;
        const char* sound;
    };
    const Case cases[] = {
        {"CopySound", "Tink"}, {"PasteSound", "Morse"}, {"MultiplePasteSound", "Purr"}};
    for (const Case& c : cases) {
        QCheckBox* box = sounds().checkBox(QString::fromLatin1(c.key));
        ASSERT_TRUE(box->isChecked()) << c.key;
        sound.played.clear();
        click(box);
        EXPECT_TRUE(sound.played.isEmpty()) << c.key;
        click(box);
        EXPECT_EQ(sound.names(), QStringList{QString::fromLatin1(c.sound)}) << c.key;
        EXPECT_EQ(storedInFile(QString::fromLatin1(c.key)).toLongLong(), 1) << c.key;
    }
}

TEST_F(GeneralSoundTest, TheVolumeSliderSetsTheOutputAndMutesItBelowTheThreshold)
{
    // Slider steps are hundredths: 2 becomes 0.02, which is low enough to mute the output as well,
    // while 60 becomes 0.6 and lifts the mute.
    sounds().volumeSlider()->setValue(2);
    EXPECT_EQ(volume.requests, QList<float>{0.02f});
    EXPECT_TRUE(volume.muted);
    EXPECT_DOUBLE_EQ(storedInFile(DefaultsKey::SoundVolume).toDouble(), 0.02);
    // The move also plays a sample at the new volume. The size is asserted first because first()
    // on an empty list is not allowed.
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played.first().first, QStringLiteral("Morse"));
    EXPECT_FLOAT_EQ(sound.played.first().second, 0.02f);

    sounds().volumeSlider()->setValue(60);
    EXPECT_FALSE(volume.muted);
    EXPECT_FLOAT_EQ(volume.volume, 0.6f);
}

TEST_F(GeneralSoundTest, TheTriggerSoundPairsFollowEachOther)
{
    // Each control of the pair takes a turn as the one being used, with 1 - which as its twin.
    for (int which : {0, 1}) {
        QComboBox* popUp = sounds().triggerPopUp(which);
        QComboBox* twin = sounds().triggerPopUp(1 - which);
        EXPECT_EQ(popUp->currentText(), QStringLiteral("Basso"));
        sound.played.clear();
        choose(popUp, QStringLiteral("None"));
        EXPECT_EQ(storedInFile(DefaultsKey::TrigrSoundName).toString(), QStringLiteral("None"));
        EXPECT_EQ(twin->currentText(), QStringLiteral("None"));
        EXPECT_TRUE(sound.played.isEmpty()) << "None plays nothing";
        choose(popUp, QStringLiteral("Glass"));
        EXPECT_EQ(twin->currentText(), QStringLiteral("Glass"));
        EXPECT_EQ(sound.names(), QStringList{QStringLiteral("Glass")});

        sound.played.clear();
        // The step is 30 in the first round and 40 in the second. With the same step twice the
        // slider would already stand there, and Qt sends no valueChanged when the value stays the
        // same.
        const int step = 30 + 10 * which;
        sounds().triggerSlider(which)->setValue(step);
        EXPECT_EQ(sounds().triggerSlider(1 - which)->value(), step);
        EXPECT_DOUBLE_EQ(storedInFile(DefaultsKey::TrigrSoundVolume).toDouble(), step / 100.0);
        // The twin slider moves too, but must not play the sound a second time.
        ASSERT_EQ(sound.played.size(), 1) << "one sound for one move";
        EXPECT_FLOAT_EQ(sound.played.first().second, float(step) / 100.0f);
        // Back to Basso, which the next round expects at its start. The sound this plays is
        // cleared there.
        choose(popUp, QStringLiteral("Basso"));
    }
}

TEST_F(GeneralSoundTest, ThePopUpsOfferTheFifteenTitlesAndShowBassoWhenUnset)
{
    // The key has never been stored, so the "Basso" shown for it below is the fallback and not a
    // saved choice.
    EXPECT_FALSE(settings.contains(DefaultsKey::TessarineSound));
    for (QComboBox* popUp :
         {sounds().soundPopUp(), sounds().triggerPopUp(0), sounds().triggerPopUp(1)}) {
        ASSERT_EQ(popUp->count(), 15);
        EXPECT_EQ(popUp->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(popUp->itemText(14), QStringLiteral("Tink"));
        EXPECT_EQ(popUp->currentText(), QStringLiteral("Basso"));
    }
    // Sets the output volume to 0.4, which the chosen sound must then be played with. The sample
    // played by this move is cleared, so that only Hero is counted.
    sounds().volumeSlider()->setValue(40);
    sound.played.clear();
    choose(sounds().soundPopUp(), QStringLiteral("Hero"));
    EXPECT_EQ(storedInFile(DefaultsKey::TessarineSound).toString(), QStringLiteral("Hero"));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_FLOAT_EQ(sound.played.first().second, 0.4f);
}
