#pragma once

// Internal to the keyboard backends: what one XKB keymap says about keys, in
// the terms the backends need (which key types a keysym, which key a stored
// macOS key code means, what a key types in a given layout group).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>

class XkbKeymapIndex {
public:
    // Takes its own reference to the keymap.
    explicit XkbKeymapIndex(xkb_keymap* keymap);
    XkbKeymapIndex(const XkbKeymapIndex&) = delete;
    XkbKeymapIndex& operator=(const XkbKeymapIndex&) = delete;
    ~XkbKeymapIndex();

    // A keymap of the given layouts ("us", "ru,us", "us" with variant
    // "dvorak"), without a display: for tests and benchmarks.
    static std::unique_ptr<XkbKeymapIndex> fromNames(const char* layout, const char* variant = "");

    xkb_keymap* keymap() const { return m_keymap; }
    int layoutCount() const;
    quint32 minKeycode() const;
    quint32 maxKeycode() const;

    QByteArray keyName(quint32 keycode) const;
    std::optional<quint32> keycodeForName(const QByteArray& name) const;

    struct Location {
        quint32 keycode = 0;
        int group = 0;
        int level = 0;
    };
    // Every key, group and level where the keysym is found, keycodes rising.
    QVector<Location> locations(quint32 keysym) const;

    // The key to press, with no modifier, to type keysym: level 0 of the
    // current group first, then level 0 of another group (which is what the
    // key physically at that place sends), none when no group has it on level
    // 0. Excluded keycodes (temporary bindings of ours) are never chosen.
    std::optional<quint32> keycodeToType(quint32 keysym, int currentGroup,
                                         const QVector<quint32>& excluded = {}) const;

    // The keys a hot key with this macOS key code is grabbed on: digits by
    // position; other keys by keysym (level 0 of the current group, else of
    // the first group that has it, else any level), then by position when the
    // layout lacks the keysym. Empty for an unknown code.
    QVector<quint32> keycodesForMacKey(int macKeyCode, int currentGroup,
                                       const QVector<quint32>& excluded = {}) const;

    // The macOS key code of a key pressed in a group: digits by position,
    // other keys by their level-0 keysym, then by position. -1 when none.
    int macKeyCodeOf(quint32 keycode, int group) const;

    // Keysym and text of a key with the given real modifiers (X core state
    // bits) in a group.
    quint32 keysym(quint32 keycode, quint32 realModifiers, int group) const;
    QString text(quint32 keycode, quint32 realModifiers, int group) const;

    // A keycode with no keysym at all in any group, to bind a missing keysym
    // to for a moment; none when every key is used. The highest one is taken.
    std::optional<quint32> spareKeycode(quint32 lowest, quint32 highest,
                                        const QVector<quint32>& excluded = {}) const;

private:
    void updateState(quint32 realModifiers, int group) const;

    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    QHash<quint32, QVector<Location>> m_byKeysym;
};
