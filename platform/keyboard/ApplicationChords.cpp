#include "platform/keyboard/ApplicationChords.h"

#include <QStringList>

namespace {

// WM_CLASS names (instance or class, compared without case) of terminal
// emulators whose clipboard chords are Ctrl+Shift+V and Ctrl+Shift+C.
const QStringList& terminalNames()
{
    static const QStringList names{
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("kgx"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminator"),
        QStringLiteral("tilix"),
        QStringLiteral("guake"),
        QStringLiteral("tilda"),
        QStringLiteral("sakura"),
        QStringLiteral("terminology"),
        QStringLiteral("kitty"),
        QStringLiteral("alacritty"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("st-256color"),
        QStringLiteral("st"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("deepin-terminal"),
        QStringLiteral("io.elementary.terminal"),
        QStringLiteral("pantheon-terminal"),
        QStringLiteral("x-terminal-emulator"),
    };
    return names;
}

} // namespace

bool usesTerminalChords(const QString& instanceName, const QString& className)
{
    for (const QString& name : terminalNames())
        if (instanceName.compare(name, Qt::CaseInsensitive) == 0 ||
            className.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
