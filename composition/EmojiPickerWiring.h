#pragma once

#include <QPointer>

#include <memory>

class Alert;
class ApplicationShell;
class EmojiWindow;
class FrequentEmojiDB;
class Settings;
class DesktopApplications;
struct ClipMenuActionServices;
struct ShellWindows;

// The emoji picker in the running program: the delegate's store of
// frequently used emoji (made at once, so its fallback size is registered
// before launching finishes), the emoji hot key's toggle and the action
// menu's entry. The window itself is made when first opened and kept.
class EmojiPickerWiring {
public:
    EmojiPickerWiring(ApplicationShell& shell, ShellWindows& windows,
                      ClipMenuActionServices& actions, Settings& settings,
                      DesktopApplications& desktopApps, Alert& alert);
    ~EmojiPickerWiring();

    // The window, made on first use.
    EmojiWindow& window();
    // Closes the window when it is visible, else opens it.
    void toggle();
    // Opens it, also when it is visible already.
    void show();

private:
    ApplicationShell& m_shell;
    Settings& m_settings;
    DesktopApplications& m_desktopApps;
    Alert& m_alert;
    std::unique_ptr<FrequentEmojiDB> m_frequentEmoji;
    std::unique_ptr<EmojiWindow> m_window;
};
