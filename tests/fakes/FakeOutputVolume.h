#pragma once

#include "platform/media/OutputVolume.h"

#include <QList>

// An output whose volume and mute are plain fields, with the same rules as
// the real one: levels are clamped to 0...1, below the threshold the output
// is muted and its volume kept.
class FakeOutputVolume : public OutputVolume {
public:
    float systemOutputVolume() override { return volume; }
    void setSystemOutputVolume(bool unmute, float requested) override;

    float volume = 0.5f;
    bool muted = false;
    // Every request as it was made.
    QList<float> requests;
};
