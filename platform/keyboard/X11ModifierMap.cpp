/*
 * Asks the server for its modifier mapping, eight rows of keycodes with one row per modifier bit,
 * and learns from each key's keysym which bits carry Alt, Super, Num Lock and Scroll Lock. The
 * lookups answer from that snapshot without asking the server again, so a changed mapping needs
 * another read().
 */
#include "platform/keyboard/X11ModifierMap.h"

#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <memory>

X11ModifierMap X11ModifierMap::read(xcb_connection_t* connection, const XkbKeymapIndex& keymap)
{
    X11ModifierMap map;
    // Cleared so that the bits found below replace the defaults instead of adding to them; the
    // fallbacks at the end also cover a failed request.
    map.alt = 0;
    map.super = 0;
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    if (mapping) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perRow = mapping->keycodes_per_modifier;
        for (int row = 0; row < 8; ++row) {
            const quint16 mask = quint16(1 << row);
            for (int i = 0; i < perRow; ++i) {
                const quint32 keycode = keycodes[row * perRow + i];
                // Zero marks an unused slot in a row.
                if (keycode == 0)
                    continue;
                map.m_rows[row] << keycode;
                // A key listed in several rows collects all their bits: rows 3 and 6 give 0x08 |
                // 0x40 = 0x48.
                map.m_modifierOfKey[keycode] |= mask;
                switch (keymap.keysym(keycode, 0, 0)) {
                case XKB_KEY_Num_Lock:
                    map.numLock |= mask;
                    map.m_lockKeys << keycode;
                    break;
                case XKB_KEY_Scroll_Lock:
                    map.scrollLock |= mask;
                    map.m_lockKeys << keycode;
                    break;
                case XKB_KEY_Caps_Lock:
                case XKB_KEY_Shift_Lock:
                    map.m_lockKeys << keycode;
                    break;
                case XKB_KEY_Alt_L:
                case XKB_KEY_Alt_R:
                case XKB_KEY_Meta_L:
                case XKB_KEY_Meta_R:
                    // Rows 0 to 2 are Shift, Lock and Control; an Alt key placed there must not
                    // turn those bits into Alt.
                    if (row >= 3)
                        map.alt |= mask;
                    break;
                case XKB_KEY_Super_L:
                case XKB_KEY_Super_R:
                    if (row >= 3)
                        map.super |= mask;
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (!map.alt)
        map.alt = XCB_MOD_MASK_1;
    if (!map.super)
        map.super = XCB_MOD_MASK_4;
    return map;
}

std::optional<quint32> X11ModifierMap::keyOf(quint16 mask) const
{
    // Only a single-bit mask can match: 0x4 finds row 2, while 0x5 finds none.
    for (int row = 0; row < 8; ++row)
        if (mask == (1 << row) && !m_rows[row].isEmpty())
            return m_rows[row].first();
    return std::nullopt;
}

quint64 X11ModifierMap::eventFlags(quint16 state) const
{
    quint64 flags = 0;
    if (state & shift)
        flags |= EventModifierShift;
    if (state & lock)
        flags |= EventModifierCapsLock;
    if (state & control)
        flags |= EventModifierCommand;
    // One matching bit is enough, as alt and super may each hold several.
    if (state & alt)
        flags |= EventModifierOption;
    if (state & super)
        flags |= EventModifierControl;
    return flags;
}
