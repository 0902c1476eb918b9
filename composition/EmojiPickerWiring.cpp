/*
 * Keeps the frequent emoji and the picker window, and plugs toggle and show into the window and
 * action tables. Both go through window(), which makes the window once. The plugged callbacks hold
 * this object's address, so it must outlive their use.
 */
#include "composition/EmojiPickerWiring.h"

#include "app/shell/ApplicationShell.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/window/EmojiWindow.h"
#include "menus/actions/ClipMenuActionServices.h"

EmojiPickerWiring::EmojiPickerWiring(ApplicationShell& shell, ShellWindows& windows,
                                     ClipMenuActionServices& actions, Settings& settings,
                                     DesktopApplications& desktopApps, Alert& alert)
    : m_shell(shell), m_settings(settings), m_desktopApps(desktopApps), m_alert(alert),
      m_frequentEmoji(std::make_unique<FrequentEmojiDB>(settings))
{
    shell.setFrequentEmoji(m_frequentEmoji.get());
    windows.toggleEmojiPicker = [this] { toggle(); };
    actions.windows.showEmojiPicker = [this] { show(); };
}

EmojiPickerWiring::~EmojiPickerWiring()
{
    // Another store set in the shell since then is left in place.
    if (m_shell.frequentEmoji() == m_frequentEmoji.get())
        m_shell.setFrequentEmoji(nullptr);
}

EmojiWindow& EmojiPickerWiring::window()
{
    if (!m_window) {
        EmojiPickerServices services{m_settings, m_desktopApps, m_alert};
        Clipboard& clipboard = m_shell.clipboard();
        services.pasteEmoji = [&clipboard](const QString& emoji) {
            return clipboard.pasteEmoji(emoji);
        };
        // Taken from the shell, so the window gets the store set there at its first opening; a
        // later change in the shell isn't passed on here.
        services.frequentEmoji = m_shell.frequentEmoji();
        m_window = std::make_unique<EmojiWindow>(services);
    }
    return *m_window;
}

void EmojiPickerWiring::toggle()
{
    EmojiWindow& picker = window();
    if (picker.isVisible()) {
        picker.close();
        return;
    }
    show();
}

void EmojiPickerWiring::show()
{
    EmojiWindow& picker = window();
    picker.showWindow();
    picker.resetSearchField();
}
