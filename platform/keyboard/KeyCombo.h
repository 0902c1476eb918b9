#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Carbon modifier flags, the form in which stored key combinations keep their
// modifiers. On this system Command is Ctrl, Option is Alt and Control is
// Super.
enum CarbonModifierFlag : quint32 {
    CarbonCommandKey = 0x100,
    CarbonShiftKey = 0x200,
    CarbonCapsLockKey = 0x400,
    CarbonOptionKey = 0x800,
    CarbonControlKey = 0x1000,
};

// Device-independent modifier flags of key and mouse events.
enum EventModifierFlag : quint64 {
    EventModifierCapsLock = 0x10000,
    EventModifierShift = 0x20000,
    EventModifierControl = 0x40000,
    EventModifierOption = 0x80000,
    EventModifierCommand = 0x100000,
};

constexpr quint32 kCarbonModifierMask =
    CarbonCommandKey | CarbonShiftKey | CarbonCapsLockKey | CarbonOptionKey | CarbonControlKey;
constexpr quint64 kEventModifierMask = EventModifierCapsLock | EventModifierShift |
                                       EventModifierControl | EventModifierOption |
                                       EventModifierCommand;

quint64 eventFlagsFromCarbon(quint32 carbonFlags);
quint32 carbonFlagsFromEvent(quint64 eventFlags);

struct UnarchivedKeyCombo;

// A global hot key's combination: a macOS virtual key code with Carbon
// modifier flags, or the double tap of one modifier key. Values are compared
// by content and archived in the keyed-archive form that the settings keep
// under each hot key's identifier.
class KeyCombo {
public:
    // Refuses a key code this system has no key for, and modifier bits that
    // are not Carbon modifiers.
    static std::optional<KeyCombo> make(int keyCode, quint32 carbonModifiers);
    // The double-tap combination of exactly one modifier, given as event flags
    // (EventModifierCommand, ...); none for no or several modifiers.
    static std::optional<KeyCombo> doubleTap(quint64 eventModifier);

    int keyCode() const { return m_keyCode; } // -1 for a double tap
    quint32 modifiers() const { return m_modifiers; }
    quint64 eventModifiers() const { return eventFlagsFromCarbon(m_modifiers); }
    bool doubledModifiers() const { return m_doubled; }

    // As the user reads it on this system: "Super+H", "Ctrl+Shift+V",
    // "Alt Alt" for a double tap.
    QString displayString() const;

    QByteArray archived() const;
    static UnarchivedKeyCombo unarchive(const QByteArray& data);

    friend bool operator==(const KeyCombo& a, const KeyCombo& b)
    {
        return a.m_keyCode == b.m_keyCode && a.m_modifiers == b.m_modifiers &&
               a.m_doubled == b.m_doubled;
    }
    friend bool operator!=(const KeyCombo& a, const KeyCombo& b) { return !(a == b); }

private:
    KeyCombo(int keyCode, quint32 modifiers, bool doubled)
        : m_keyCode(keyCode), m_modifiers(modifiers), m_doubled(doubled)
    {}

    int m_keyCode = -1;
    quint32 m_modifiers = 0;
    bool m_doubled = false;
};

// What reading a stored combination gave.
struct UnarchivedKeyCombo {
    enum class Status {
        Combination,     // combo holds it
        NotACombination, // a sound archive of nothing, or of something else
        Damaged,         // not an archive at all
    };
    Status status = Status::Damaged;
    std::optional<KeyCombo> combo;
};
