/*
 * Answers questions about keys from one xkbcommon keymap. The constructor walks the whole keymap
 * once and builds a table from keysym to the keys, groups and levels that carry it; the lookups
 * for typing a keysym and for grabbing hot keys filter that table, while names, level-0 keysyms
 * and spare keys are read from the keymap itself. Keysym and text for a modifier state go through
 * one xkb state shared by the object. Each such read overwrites that state first, so these const
 * methods must not run on two threads at once.
 */
#include "platform/keyboard/XkbKeymapIndex.h"

#include "platform/keyboard/MacKeyCodes.h"

#include <algorithm>

XkbKeymapIndex::XkbKeymapIndex(xkb_keymap* keymap) : m_keymap(xkb_keymap_ref(keymap))
{
    m_state = xkb_state_new(m_keymap);
    const xkb_keycode_t lowest = xkb_keymap_min_keycode(m_keymap);
    const xkb_keycode_t highest = xkb_keymap_max_keycode(m_keymap);
    // Keycodes, then groups, then levels are visited in rising order, so each list in m_byKeysym
    // is sorted that way. Lookups that take the first match depend on it.
    for (xkb_keycode_t keycode = lowest; keycode <= highest; ++keycode) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
        for (xkb_layout_index_t group = 0; group < groups; ++group) {
            const xkb_level_index_t levels =
                xkb_keymap_num_levels_for_key(m_keymap, keycode, group);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count =
                    xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, level, &syms);
                // One level may carry several keysyms; each of them gets an entry for the same
                // place.
                for (int i = 0; i < count; ++i)
                    m_byKeysym[syms[i]].append(
                        Location{keycode, static_cast<int>(group), static_cast<int>(level)});
            }
        }
    }
}

XkbKeymapIndex::~XkbKeymapIndex()
{
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
}

std::unique_ptr<XkbKeymapIndex> XkbKeymapIndex::fromNames(const char* layout, const char* variant)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The keymap holds its own reference to the context, so ours can go at once, whether or not
    // the compile succeeded.
    xkb_context_unref(context);
    if (!keymap)
        return nullptr;
    auto index = std::make_unique<XkbKeymapIndex>(keymap);
    // The index took a reference of its own; dropping this one leaves it the sole owner.
    xkb_keymap_unref(keymap);
    return index;
}

int XkbKeymapIndex::layoutCount() const
{
    return static_cast<int>(xkb_keymap_num_layouts(m_keymap));
}

quint32 XkbKeymapIndex::minKeycode() const
{
    return xkb_keymap_min_keycode(m_keymap);
}

quint32 XkbKeymapIndex::maxKeycode() const
{
    return xkb_keymap_max_keycode(m_keymap);
}

QByteArray XkbKeymapIndex::keyName(quint32 keycode) const
{
    const char* name = xkb_keymap_key_get_name(m_keymap, keycode);
    return name ? QByteArray(name) : QByteArray();
}

std::optional<quint32> XkbKeymapIndex::keycodeForName(const QByteArray& name) const
{
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(m_keymap, name.constData());
    if (keycode == XKB_KEYCODE_INVALID)
        return std::nullopt;
    return keycode;
}

QVector<XkbKeymapIndex::Location> XkbKeymapIndex::locations(quint32 keysym) const
{
    return m_byKeysym.value(keysym);
}

std::optional<quint32> XkbKeymapIndex::keycodeToType(quint32 keysym, int currentGroup,
                                                     const QVector<quint32>& excluded) const
{
    const QVector<Location> found = locations(keysym);
    std::optional<quint32> otherGroup;
    // Example: the keysym sits only on keycode 55, group 0, level 0, and the current group is 1.
    // No entry matches the group, so 55 is remembered and returned at the end.
    for (const Location& location : found) {
        if (location.level != 0 || excluded.contains(location.keycode))
            continue;
        if (location.group == currentGroup)
            return location.keycode;
        // The first entry kept is the one with the lowest keycode, not the lowest group.
        if (!otherGroup)
            otherGroup = location.keycode;
    }
    return otherGroup;
}

QVector<quint32> XkbKeymapIndex::keycodesForMacKey(int macKeyCode, int currentGroup,
                                                   const QVector<quint32>& excluded) const
{
    const MacKey* key = macKeyForCode(macKeyCode);
    if (!key)
        return {};
    QVector<quint32> keycodes;
    // Appends the accepted keys in table order. A key that has the keysym in several groups or
    // levels is added once, so it is not grabbed twice.
    const auto collect = [&](auto accepts) {
        for (const Location& location : locations(key->keysym))
            if (accepts(location) && !excluded.contains(location.keycode) &&
                !keycodes.contains(location.keycode))
                keycodes.append(location.keycode);
    };
    if (!key->byPositionOnly) {
        // The letter in the layout the user types with now; else where
        // another group of the layout has it; else on any level (keypad
        // digits sit behind Num Lock).
        collect([&](const Location& l) { return l.level == 0 && l.group == currentGroup; });
        // The list is sorted by keycode, so the lowest group has to be searched for: with entries
        // (24, group 2) and (38, group 1), firstGroup goes from 2 to 1 and only 38 is collected.
        // When no level-0 entry exists it stays -1, matches nothing, and the search goes on to any
        // level.
        if (keycodes.isEmpty()) {
            int firstGroup = -1;
            for (const Location& location : locations(key->keysym))
                if (location.level == 0 && !excluded.contains(location.keycode) &&
                    (firstGroup < 0 || location.group < firstGroup))
                    firstGroup = location.group;
            collect([&](const Location& l) { return l.level == 0 && l.group == firstGroup; });
        }
        if (keycodes.isEmpty())
            collect([](const Location&) { return true; });
    }
    // Reached by position-only keys, which skip the keysym search, and by keys whose keysym gave
    // nothing.
    if (keycodes.isEmpty())
        if (const std::optional<quint32> keycode = keycodeForName(key->xkbName))
            keycodes.append(*keycode);
    return keycodes;
}

// The way back from keycodesForMacKey(), with the same preference, so that a pressed key reports
// the code it was grabbed for.
int XkbKeymapIndex::macKeyCodeOf(quint32 keycode, int group) const
{
    const QByteArray name = keyName(keycode);
    const MacKey* byName = macKeyForXkbName(name);
    // Position-only keys are settled before the keysym is looked at, because in some layouts the
    // unshifted digit row types other symbols.
    if (byName && byName->byPositionOnly)
        return byName->keyCode;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, 0, &syms);
    // A position-only entry found by keysym is refused: a key elsewhere that types the same symbol
    // must not pass for the one at that position.
    if (count > 0)
        if (const MacKey* bySym = macKeyForKeysym(syms[0]); bySym && !bySym->byPositionOnly)
            return bySym->keyCode;
    return byName ? byName->keyCode : -1;
}

// Replaces the whole state, so nothing of an earlier call remains. The mask drops the higher bits
// of an X core state, such as pointer buttons and the group: 0x2004 becomes 0x04, Control alone.
// The group comes in separately, and a negative one counts as 0.
void XkbKeymapIndex::updateState(quint32 realModifiers, int group) const
{
    // The eight real modifiers come first in every keymap, in X's order.
    xkb_state_update_mask(m_state, realModifiers & 0xff, 0, 0, 0, 0,
                          static_cast<xkb_layout_index_t>(std::max(group, 0)));
}

// Gives XKB_KEY_NoSymbol when the key has no keysym in this state or more than one.
quint32 XkbKeymapIndex::keysym(quint32 keycode, quint32 realModifiers, int group) const
{
    updateState(realModifiers, group);
    return xkb_state_key_get_one_sym(m_state, keycode);
}

QString XkbKeymapIndex::text(quint32 keycode, quint32 realModifiers, int group) const
{
    updateState(realModifiers, group);
    char buffer[64];
    const int length = xkb_state_key_get_utf8(m_state, keycode, buffer, sizeof buffer);
    // The length returned is what the full text needs, without the final zero: 63 bytes fit, while
    // 64 or more mean it was cut. Cut text is given up, since it could end inside a UTF-8
    // sequence.
    if (length <= 0 || length >= int(sizeof buffer))
        return {};
    return QString::fromUtf8(buffer, length);
}

std::optional<quint32> XkbKeymapIndex::spareKeycode(quint32 lowest, quint32 highest,
                                                    const QVector<quint32>& excluded) const
{
    lowest = std::max<quint32>(lowest, minKeycode());
    // The test against 0 ends the loop when lowest is 0; an unsigned keycode would otherwise wrap
    // around and never fall below it. A keycode above the keymap's range has no groups and counts
    // as spare, so highest must be one the server really has.
    for (quint32 keycode = highest; keycode >= lowest && keycode > 0; --keycode) {
        if (excluded.contains(keycode))
            continue;
        if (xkb_keymap_num_layouts_for_key(m_keymap, keycode) == 0)
            return keycode;
        // A key may have groups and levels and still carry no keysym; it is spare too. Both loops
        // stop at the first keysym found.
        bool empty = true;
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
        for (xkb_layout_index_t group = 0; group < groups && empty; ++group) {
            const xkb_level_index_t levels =
                xkb_keymap_num_levels_for_key(m_keymap, keycode, group);
            for (xkb_level_index_t level = 0; level < levels && empty; ++level) {
                const xkb_keysym_t* syms = nullptr;
                empty =
                    xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, level, &syms) == 0;
            }
        }
        if (empty)
            return keycode;
    }
    return std::nullopt;
}
