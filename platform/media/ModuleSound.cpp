#include "platform/media/ModuleSound.h"

void ModuleSound::play(const QString& name, float volume)
{
    // A name without a sound loads nothing.
    if (!Sound::exists(name))
        return;
    if (Sound* player = m_player.get())
        player->play(name, volume);
}
