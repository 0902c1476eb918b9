#pragma once

#include "app/hotkeys/ShellHotKeys.h"
#include "app/windows/GuiUpdateRequests.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "preferences/general/GeneralPaneServices.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"
#include "tests/fakes/FakeHotKeyCenter.h"
#include "tests/fakes/FakeOutputVolume.h"
#include "tests/fakes/FakeSound.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The desktop around the preferences in tests and benchmarks: a settings
// file of its own, alerts answered at once, sounds and volume recorded, the
// shell's hot keys on the given center (an in-memory one when none is
// given). The hot keys' actions are recorded in `fired` by name ("browser",
// "append", "history", "emoji", "ocr", "paste menu", "marker" for
// Super+Shift+C).
struct PreferencesDesktop {
    explicit PreferencesDesktop(HotKeyCenter* keys = nullptr);
    ~PreferencesDesktop();

    // The first-run values, as the shell writes them, hot keys armed.
    void writeFirstRunSettings();
    // The desktop's services with the shell's hot keys (no other hooks).
    GeneralPaneServices services();

    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.plist"))};
    GuiUpdateRequests guiUpdates;
    FakeAlertPresenter presenter;
    Alert alert{&presenter, &settings};
    FakeDesktopApplications desktopApps;
    FakeSystemClipboard systemClipboard;
    FakeSound sound;
    FakeOutputVolume volume;
    FakeHotKeyCenter center;
    std::unique_ptr<ShellHotKeys> hotKeys;
    QStringList fired;
};
