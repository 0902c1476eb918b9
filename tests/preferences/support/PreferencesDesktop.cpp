/*
 * Sets up the services a preferences pane needs for tests. Each hot key action only adds a word to
 * a shared list, so a test can read which ones fired and in what order. Hot keys go to the center
 * passed in, or to the desktop's own when there is none.
 */
#include "PreferencesDesktop.h"

#include "app/defaults/SettingsDefaults.h"

PreferencesDesktop::PreferencesDesktop(HotKeyCenter* keys)
{
    ShellHotKeyActions actions;
    actions.openClipBrowser = [this] { fired << QStringLiteral("browser"); };
    actions.copyHotKey = [this] { fired << QStringLiteral("append"); };
    actions.openHistoryMenu = [this] { fired << QStringLiteral("history"); };
    actions.openTextSelectionClipSetMenu = [this] { fired << QStringLiteral("marker"); };
    actions.openEmoji = [this] { fired << QStringLiteral("emoji"); };
    actions.openScreenTextCapture = [this] { fired << QStringLiteral("ocr"); };
    actions.openPasteSelectionClipSetMenu = [this] { fired << QStringLiteral("paste menu"); };
    hotKeys = std::make_unique<ShellHotKeys>(keys ? *keys : center, settings, actions);
}

PreferencesDesktop::~PreferencesDesktop()
{
    // The actions refer to this object, and a center passed in can outlive it, so the keys are
    // released first.
    hotKeys->unregisterAll();
}

void PreferencesDesktop::writeFirstRunSettings()
{
    SettingsDefaultsContext context;
    context.shortVersion = QStringLiteral("1.0");
    SettingsDefaultsSteps steps;
    // Default hot keys are registered through the same object the panes receive.
    steps.hotKeys = [this] { hotKeys->registerDefaultHotKeys(); };
    writeSettingsDefaults(settings, context, steps);
}

GeneralPaneServices PreferencesDesktop::services()
{
    GeneralPaneServices services{{settings, guiUpdates, alert, desktopApps, systemClipboard}};
    services.sound = &sound;
    services.outputVolume = &volume;
    services.hotKeys = hotKeys.get();
    return services;
}
