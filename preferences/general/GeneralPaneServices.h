#pragma once

#include "app/sync/CloudSyncSwitch.h"
#include "preferences/window/PreferencesServices.h"

#include <QPointF>

#include <functional>

class ShellHotKeys;

// What the General pane works with: the desktop services, and the shell's
// parts. Without the application shell (hot keys, tray icon, clip menu,
// clip browser, sync) the pane stores its settings and does nothing more.
struct GeneralPaneServices : PreferencesServices {
    ShellHotKeys* hotKeys = nullptr;
    // The tray icon's bottom-left corner on the screen (the width preview's
    // anchor).
    std::function<QPointF()> trayIconAnchor{};
    // Gives the rows of the main clip menu the stored clips width.
    std::function<void()> applyClipsMaxWidth{};
    std::function<bool()> isClipBrowserOpen{};
    std::function<void()> applyClipBrowserShowFrontmost{};
    CloudSyncControl cloudSync{};
};
