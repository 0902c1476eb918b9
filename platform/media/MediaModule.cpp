// The media module's entry points (see BackendModule).

#include "platform/media/PulseOutputVolume.h"
#include "platform/media/PulseSound.h"

extern "C" __attribute__((visibility("default"))) Sound* tessarine_make_sound()
{
    return new PulseSound();
}

extern "C" __attribute__((visibility("default"))) OutputVolume* tessarine_make_output_volume()
{
    return new PulseOutputVolume();
}
