#pragma once

#include "preferences/window/PaneHeader.h"

class Alert;
class GuiUpdateRequests;
class OutputVolume;
class SystemClipboard;
class Sound;
class Settings;
class DesktopApplications;

// The desktop services the preferences panes work with; none is owned.
// Sound and output volume may be null (no sound server).
struct PreferencesServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    DesktopApplications& desktopApps;
    SystemClipboard& systemClipboard;
    Sound* sound = nullptr;
    OutputVolume* outputVolume = nullptr;

    PaneHeaderServices header() const
    {
        return PaneHeaderServices{desktopApps, systemClipboard, alert};
    }
};
