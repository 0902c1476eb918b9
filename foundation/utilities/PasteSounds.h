#pragma once

class Sound;
class UserDefaults;

// The sound after a paste ("Morse"), when the setting "PasteSound" is on.
void playPasteSound(const UserDefaults& defaults, Sound& sound);
// The sound after a multiple paste ("Purr"), when "MultiplePasteSound" is on.
void playMultiplePasteSound(const UserDefaults& defaults, Sound& sound);
