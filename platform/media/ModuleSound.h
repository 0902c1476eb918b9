#pragma once

#include "platform/media/Sound.h"
#include "platform/modules/ModuleObject.h"

// The program's sounds: played through the sound server by the media
// module, which is loaded at the first play. Without the module the
// program stays silent (one console line).
class ModuleSound : public Sound {
public:
    void play(const QString& name, float volume = 1.0f) override;

private:
    ModuleObject<Sound> m_player{"media", "tessarine_make_sound"};
};
