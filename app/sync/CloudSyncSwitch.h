#pragma once

#include <functional>

class Alert;
class Settings;

// What the sync switch starts and stops; either may be empty (no shell: the
// setting is stored and nothing else happens).
struct CloudSyncControl {
    std::function<void()> start{};
    std::function<void()> stop{};
};

// The sync switch of the preferences (the General and the Sync pane), just
// turned on or off: asks the user to confirm (OK / Cancel). OK stores the new
// state under "iCloudStatus" and starts or stops sync; Cancel stores the
// state from before. Returns the state the switch shows afterwards.
bool confirmCloudSyncSwitch(bool turnedOn, Alert& alert, Settings& settings,
                            const CloudSyncControl& control);
