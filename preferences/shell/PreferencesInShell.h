#pragma once

#include "preferences/general/GeneralPaneServices.h"

#include <QObject>

#include <memory>

class ApplicationShell;
class PreferencesWindow;
struct ShellWindows;

// The preferences window in the running program: the window with the
// General pane in its slot, the shell's openers (the menu's "Preferences...",
// the last backup's item, a pane and tab for the clip browser and the note
// window), and the General pane's reach into the shell (hot keys, tray icon,
// clip menu, sync, the clip browser's hooks). The other panes are added to
// window() by their own wiring. Lives as long as the delegate.
class PreferencesInShell : public QObject {
    Q_OBJECT
public:
    PreferencesInShell(const PreferencesServices& services, ApplicationShell& shell,
                       ShellWindows& windows, QObject* parent = nullptr);
    ~PreferencesInShell() override;

    PreferencesWindow& window() const { return *m_window; }
    const GeneralPaneServices& generalServices() const { return m_general; }

private:
    ShellWindows& m_windows;
    GeneralPaneServices m_general;
    std::unique_ptr<PreferencesWindow> m_window;
};
