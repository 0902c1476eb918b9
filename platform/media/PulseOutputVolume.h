#pragma once

#include "platform/media/OutputVolume.h"

#include <memory>

// OutputVolume on the sound server's default sink (PulseAudio, or PipeWire's
// PulseAudio service). A level is the sink's volume as a fraction of its
// normal (100 %) volume, as volume controls show it.
class PulseOutputVolume : public OutputVolume {
public:
    PulseOutputVolume();
    ~PulseOutputVolume() override;

    float systemOutputVolume() override;
    void setSystemOutputVolume(bool unmute, float volume) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
