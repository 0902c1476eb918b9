/*
 * Fetches the module's object anew on each call and forwards to it, doing without when it is null.
 */
#include "platform/media/ModuleOutputVolume.h"

float ModuleOutputVolume::systemOutputVolume()
{
    OutputVolume* output = m_output.get();
    return output ? output->systemOutputVolume() : 0.0f;
}

void ModuleOutputVolume::setSystemOutputVolume(bool unmute, float volume)
{
    if (OutputVolume* output = m_output.get())
        output->setSystemOutputVolume(unmute, volume);
}
