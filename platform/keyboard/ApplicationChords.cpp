/*
 * Tells from the two WM_CLASS strings of a window which keys paste and copy there. Both public
 * functions go through named(), which compares the strings with fixed name lists.
 * clipboardKeysOf() asks the lists in turn and falls back to Ctrl+V and Ctrl+C, so a program on
 * none of them counts as an ordinary one.
 */
#include "platform/keyboard/ApplicationChords.h"

#include <QList>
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

// rxvt-unicode under its client, daemon and program names (class "URxvt").
const QStringList& rxvtUnicodeNames()
{
    static const QStringList names{QStringLiteral("urxvt"), QStringLiteral("rxvt-unicode"),
                                   QStringLiteral("urxvtc"), QStringLiteral("urxvtd")};
    return names;
}

// xterm under its own class and uxterm's ("xterm -class UXTerm").
const QStringList& xtermNames()
{
    static const QStringList names{QStringLiteral("xterm"), QStringLiteral("uxterm")};
    return names;
}

// True when either string equals a whole name in the list: "st" does not match "steam", while the
// class "URxvt" matches "urxvt". Two empty strings match nothing, since no list holds an empty
// name.
bool named(const QStringList& names, const QString& instanceName, const QString& className)
{
    for (const QString& name : names)
        if (instanceName.compare(name, Qt::CaseInsensitive) == 0 ||
            className.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// False for xterm and rxvt-unicode, whose names are in lists of their own; clipboardKeysOf() tells
// those apart.
bool usesTerminalChords(const QString& instanceName, const QString& className)
{
    return named(terminalNames(), instanceName, className);
}

ClipboardKeys clipboardKeysOf(const QString& instanceName, const QString& className)
{
    // The first list that matches wins, which matters when instance and class are in different
    // lists: instance "xterm" with class "kitty" gives XTerm.
    if (named(xtermNames(), instanceName, className))
        return ClipboardKeys::XTerm;
    if (named(rxvtUnicodeNames(), instanceName, className))
        return ClipboardKeys::ControlAlt;
    if (usesTerminalChords(instanceName, className))
        return ClipboardKeys::ControlShift;
    return ClipboardKeys::Control;
}
