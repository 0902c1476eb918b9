#pragma once

// The volume of the default audio output (the sound server's default sink).
// Levels run from 0 to 1; a level below muteThreshold mutes the output
// instead of setting it. Failures print one console line each and change
// nothing.
class OutputVolume {
public:
    static constexpr float muteThreshold = 0.05f;

    virtual ~OutputVolume() = default;

    // The default output's volume, 0 when there is none.
    virtual float systemOutputVolume() = 0;
    // Sets the default output to the level (clamped to 0...1, with a line
    // when it had to be): at or above muteThreshold its volume is set and,
    // with unmute, it is unmuted; below, it is muted and its volume left
    // alone. Returns at once; the change is made in the background.
    virtual void setSystemOutputVolume(bool unmute, float volume) = 0;
};
