#pragma once

#include "preferences/window/PaneHeader.h"

class Alert;
class NotificationCenter;
class OutputVolume;
class Pasteboard;
class Sound;
class UserDefaults;
class Workspace;

// The desktop services the preferences panes work with; none is owned.
// Sound and output volume may be null (no sound server).
struct PreferencesServices {
    UserDefaults& defaults;
    NotificationCenter& notifications;
    Alert& alert;
    Workspace& workspace;
    Pasteboard& pasteboard;
    Sound* sound = nullptr;
    OutputVolume* outputVolume = nullptr;

    PaneHeaderServices header() const { return PaneHeaderServices{workspace, pasteboard, alert}; }
};
