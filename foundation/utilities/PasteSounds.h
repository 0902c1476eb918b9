#pragma once

class Sound;
class Settings;

// The sound after a paste ("Morse"), when the setting "PasteSound" is on.
void playPasteSound(const Settings& settings, Sound& sound);
// The sound after a multiple paste ("Purr"), when "MultiplePasteSound" is on.
void playMultiplePasteSound(const Settings& settings, Sound& sound);
