#pragma once

#include "platform/media/Sound.h"

#include <memory>

// Plays the named sounds through the sound server's sample cache: each is
// uploaded once, then every play is one short request that the server mixes
// in, so a play costs the caller nothing.
class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override;

    void play(const QString& name, float volume = 1.0f) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
