#pragma once

#include "platform/media/OutputVolume.h"
#include "platform/modules/ModuleObject.h"

// The default output's volume through the sound server, by the media
// module, which is loaded at the first call. Without the module the volume
// reads 0 and changes nothing (one console line).
class ModuleOutputVolume : public OutputVolume {
public:
    float systemOutputVolume() override;
    void setSystemOutputVolume(bool unmute, float volume) override;

private:
    ModuleObject<OutputVolume> m_output{"media", "tessarine_make_output_volume"};
};
