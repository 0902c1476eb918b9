#pragma once

#include <QString>

#include <functional>

class QAction;
class QIcon;
class QMenu;
class Settings;

// The first item of the status menus: the program's name with the date of
// the last backup and an icon telling whether the sync account is available,
// and a submenu of the program's own commands.
struct ApplicationMenuActions {
    std::function<void()> openSyncPreferencesPane;
    std::function<void()> openNoteWindow;
    std::function<void()> shareFile;
    std::function<void()> openOnlineHelp;
    std::function<void()> openAiChat;
    std::function<void()> checkForUpdates;
    std::function<void()> sendFeedback;
    std::function<void()> openPreferences;
    std::function<void()> quit;
    // Asks whether the sync account is available; the answer comes later on
    // the GUI thread. Not set: the account counts as unavailable.
    std::function<void(std::function<void(bool)>)> accountStatus;
};

class ApplicationMenuItem {
public:
    static constexpr const char* kNoteTitle = "Jotlet Note";
    static constexpr const char* kShareFileTitle = "Share File\u2026";
    static constexpr const char* kPreferencesTitle = "Preferences...";

    // A new item (tag -1) with its submenu, owned by parent.
    static QAction* make(const Settings& settings, const ApplicationMenuActions& actions,
                         QMenu* parent);
    // "Tessarine", then " - last backup MM/dd/yy" once a backup date exists.
    static QString statusLine(const Settings& settings);
    static QIcon accountIcon(bool available);
};
