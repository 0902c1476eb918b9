#pragma once

// Internal to the keyboard backends: the X modifier map read with the keymap.

#include <QHash>
#include <QVector>

#include <optional>

struct xcb_connection_t;
class XkbKeymapIndex;

// Which real modifier each key sets, and which bits are Alt, Super and the
// locks in this keymap.
class X11ModifierMap {
public:
    quint16 shift = 0x1;
    quint16 lock = 0x2;
    quint16 control = 0x4;
    quint16 alt = 0x8;    // Mod1 unless the map says otherwise
    quint16 super = 0x40; // Mod4 likewise
    quint16 numLock = 0;
    quint16 scrollLock = 0;

    static X11ModifierMap read(xcb_connection_t* connection, const XkbKeymapIndex& keymap);

    quint16 modifierOfKey(quint32 keycode) const { return m_modifierOfKey.value(keycode); }
    bool isModifierKey(quint32 keycode) const { return m_modifierOfKey.contains(keycode); }
    // Caps Lock, Shift Lock, Num Lock, Scroll Lock: a press toggles them.
    bool isLockKey(quint32 keycode) const { return m_lockKeys.contains(keycode); }
    QVector<quint32> modifierKeys() const { return m_modifierOfKey.keys().toVector(); }
    // The first key of a modifier's row.
    std::optional<quint32> keyOf(quint16 mask) const;
    // The device-independent event flags of an X modifier state: Ctrl is
    // Command, Alt is Option, Super is Control.
    quint64 eventFlags(quint16 state) const;

private:
    QHash<quint32, quint16> m_modifierOfKey;
    QVector<quint32> m_rows[8];
    QVector<quint32> m_lockKeys;
};
