#include "foundation/utilities/PasteSounds.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/media/Sound.h"

void playPasteSound(const UserDefaults& defaults, Sound& sound)
{
    if (defaults.boolForKey(DefaultsKey::PasteSound))
        sound.play(QStringLiteral("Morse"));
}

void playMultiplePasteSound(const UserDefaults& defaults, Sound& sound)
{
    if (defaults.boolForKey(DefaultsKey::MultiplePasteSound))
        sound.play(QStringLiteral("Purr"));
}
