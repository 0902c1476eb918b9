/*
 * Plays a fixed sound for each kind of paste, reading its switch on every call so that a changed
 * setting counts at once.
 */
#include "foundation/utilities/PasteSounds.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/media/Sound.h"

void playPasteSound(const Settings& settings, Sound& sound)
{
    if (settings.boolForKey(DefaultsKey::PasteSound))
        sound.play(QStringLiteral("Morse"));
}

void playMultiplePasteSound(const Settings& settings, Sound& sound)
{
    if (settings.boolForKey(DefaultsKey::MultiplePasteSound))
        sound.play(QStringLiteral("Purr"));
}
