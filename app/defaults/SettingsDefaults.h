#pragma once

#include <QString>

#include <functional>

class Settings;

// The first value of every setting, written on the first run (where absent)
// and again by the preferences' reset. The writes run in a fixed order; two steps of the
// application delegate run in between: the login item right after
// "OpenAtLogin" is written, and the default hot keys after the last plain
// setting that precedes the hot-key combinations. The store is synchronised
// after the last write.
struct SettingsDefaultsSteps {
    std::function<void()> afterOpenAtLogin;
    std::function<void()> hotKeys;
};

struct SettingsDefaultsContext {
    // The program's short version; it names the large-image notice key.
    QString shortVersion;
    // The backup folder's first value: a file URL string of the user's
    // Documents folder, ending in a slash.
    QString documentsFolderUrl;
    // The first run writes a first value only where the store has none, so
    // a settings file prepared before the first start keeps its values
    // ("IsDefaultKeysSet" is always written). It leaves "iCloudStatus" and
    // "ExcludedAppsList" as it finds them: absent (sync off by default, no
    // application excluded) stays absent. The preferences' reset writes
    // every first value, turns sync off and removes the excluded list.
    bool firstRun = false;
};

void writeSettingsDefaults(Settings& settings, const SettingsDefaultsContext& context,
                           const SettingsDefaultsSteps& steps = {});
