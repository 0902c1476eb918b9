/*
 * Builds, prints, stores and reads back hot-key combinations. make() and doubleTap() are the
 * gates: unarchive() passes what it read through one of them, so stored data meets the same rules
 * as a combination made in the program. archived() and unarchive() share one layout, a keyed
 * archive whose objects refer to each other by index. Modifiers are kept as Carbon flags and
 * translated to event flags through one table that serves both directions.
 */
#include "platform/keyboard/KeyCombo.h"

#include "platform/keyboard/MacKeyCodes.h"

#include "platform/plist/KeyedArchiveNodes.h"
#include "platform/plist/PropertyListLimits.h"

#include <QStringList>

#include <bit>

namespace {

// A stored combination is a few hundred bytes; anything far larger is not one.
constexpr int kMaximumArchiveSize = 64 * 1024;

// Written into each archive and compared on reading: with another name here, combinations already
// stored would read as NotACombination.
const char kClassName[] = "KeyCombo";

struct FlagPair {
    quint32 carbon;
    quint64 event;
};
// Bits without a pair here are dropped in either direction. Command with Shift, 0x300 in Carbon
// flags, becomes 0x120000 in event flags and comes back as 0x300.
constexpr FlagPair kFlagPairs[] = {
    {CarbonCommandKey, EventModifierCommand},   {CarbonShiftKey, EventModifierShift},
    {CarbonCapsLockKey, EventModifierCapsLock}, {CarbonOptionKey, EventModifierOption},
    {CarbonControlKey, EventModifierControl},
};

// Names on this system, in the order they are written.
struct ModifierName {
    quint32 carbon;
    const char* name;
};
// Caps Lock has no entry, so displayString() does not show it although make() accepts its flag.
constexpr ModifierName kModifierNames[] = {
    {CarbonCommandKey, "Ctrl"},
    {CarbonOptionKey, "Alt"},
    {CarbonShiftKey, "Shift"},
    {CarbonControlKey, "Super"},
};

// Leaves value untouched when the key is absent or holds another type. A stored number above the
// signed range turns negative in the cast, so callers check the lower bound too.
bool readInteger(plist_t dict, const char* key, qint64& value)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return false;
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    value = static_cast<qint64>(raw);
    return true;
}

// Follows an archive reference to its object, or gives null when it is no reference or points past
// the end. The index is checked at its full 64 bits before it is narrowed, so a huge one can't
// wrap round to a valid entry.
plist_t objectAt(plist_t objects, plist_t referenceNode)
{
    uint64_t index = 0;
    if (!keyedReference(referenceNode, &index) || index >= plist_array_get_size(objects))
        return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

} // namespace

quint64 eventFlagsFromCarbon(quint32 carbonFlags)
{
    quint64 flags = 0;
    for (const FlagPair& pair : kFlagPairs)
        if (carbonFlags & pair.carbon)
            flags |= pair.event;
    return flags;
}

quint32 carbonFlagsFromEvent(quint64 eventFlags)
{
    quint32 flags = 0;
    for (const FlagPair& pair : kFlagPairs)
        if (eventFlags & pair.event)
            flags |= pair.carbon;
    return flags;
}

std::optional<KeyCombo> KeyCombo::make(int keyCode, quint32 carbonModifiers)
{
    // The key table has no entry for -1, so the code that marks a double tap can't get in here.
    if (!macKeyForCode(keyCode) || (carbonModifiers & ~kCarbonModifierMask))
        return std::nullopt;
    return KeyCombo(keyCode, carbonModifiers, false);
}

std::optional<KeyCombo> KeyCombo::doubleTap(quint64 eventModifier)
{
    // Caps Lock and unknown bits are masked off before counting: Option with Caps Lock still
    // counts as one modifier, Option with Shift as two.
    const quint64 relevant = eventModifier & (EventModifierShift | EventModifierControl |
                                              EventModifierOption | EventModifierCommand);
    if (relevant == 0 || std::popcount(relevant) != 1)
        return std::nullopt;
    return KeyCombo(-1, carbonFlagsFromEvent(relevant), true);
}

QString KeyCombo::displayString() const
{
    QStringList parts;
    for (const ModifierName& modifier : kModifierNames)
        if (m_modifiers & modifier.carbon)
            parts << QString::fromLatin1(modifier.name);
    if (m_doubled)
        return QStringLiteral("Double ") + parts.join(QLatin1Char('+'));
    if (const MacKey* key = macKeyForCode(m_keyCode))
        parts << QString::fromUtf8(key->label);
    return parts.join(QLatin1Char('+'));
}

QByteArray KeyCombo::archived() const
{
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t combo = plist_new_dict();
    // The index of the class description in objects: "$null" is 0, this dictionary 1, the
    // description 2. The order of the appends below has to keep to it.
    plist_dict_set_item(combo, "$class", plist_new_uid(2));
    // A double tap has the code -1, which would become a huge unsigned number, so 0 is stored;
    // unarchive() does not use the code of a double tap.
    plist_dict_set_item(combo, "keyCode",
                        plist_new_uint(m_doubled ? 0 : static_cast<uint64_t>(m_keyCode)));
    plist_dict_set_item(combo, "modifiers", plist_new_uint(m_modifiers));
    plist_dict_set_item(combo, "doubledModifiers", plist_new_bool(m_doubled));
    plist_array_append_item(objects, combo);
    plist_array_append_item(objects, newKeyedClassDescription(kClassName, nullptr));
    return finishKeyedArchive(objects, 1);
}

UnarchivedKeyCombo KeyCombo::unarchive(const QByteArray& data)
{
    using Status = UnarchivedKeyCombo::Status;
    if (data.isEmpty() || data.size() > kMaximumArchiveSize)
        return {Status::Damaged, std::nullopt};
    // A stored combination is a small archive: refuse anything shaped to make
    // the parser expand or nest without bound before it sees the bytes.
    PropertyListLimits limits;
    limits.maxInputBytes = kMaximumArchiveSize;
    limits.maxDepth = 8;
    limits.maxObjects = 256;
    limits.maxExpandedBytes = 4 * kMaximumArchiveSize;
    QString refused;
    const PlistNodePtr root = parseCheckedPropertyList(data, limits, &refused);
    if (!root || !isKeyedArchive(root.get()))
        return {Status::Damaged, std::nullopt};
    // These nodes and those looked up from them belong to the tree that root owns, so root has to
    // stay alive until the last value is read.
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    plist_t top = plist_dict_get_item(root.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT)
        return {Status::Damaged, std::nullopt};
    plist_t object = objectAt(objects, plist_dict_get_item(top, "root"));
    if (!object)
        return {Status::Damaged, std::nullopt};
    if (plist_get_node_type(object) != PLIST_DICT)
        return {Status::NotACombination, std::nullopt}; // "$null" or a plain value
    plist_t klass = objectAt(objects, plist_dict_get_item(object, "$class"));
    if (!klass || plist_get_node_type(klass) != PLIST_DICT)
        return {Status::Damaged, std::nullopt};
    if (plistString(plist_dict_get_item(klass, "$classname")) != QLatin1String(kClassName))
        return {Status::NotACombination, std::nullopt};

    qint64 keyCode = 0;
    qint64 modifiers = 0;
    // Both numbers must be there even for a double tap, which uses the modifiers alone.
    if (!readInteger(object, "keyCode", keyCode) || !readInteger(object, "modifiers", modifiers))
        return {Status::NotACombination, std::nullopt};
    // An archive without this flag, or with one that is not a boolean, is read as an ordinary
    // combination.
    bool doubled = false;
    if (plist_t node = plist_dict_get_item(object, "doubledModifiers");
        node && plist_get_node_type(node) == PLIST_BOOLEAN) {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        doubled = value != 0;
    }
    // Stays empty when the numbers are out of range, or when make() or doubleTap() refuses them.
    // The archive itself was sound by then, hence NotACombination below and not Damaged.
    std::optional<KeyCombo> combo;
    if (doubled)
        combo = doubleTap(eventFlagsFromCarbon(static_cast<quint32>(modifiers)));
    else if (modifiers >= 0 && modifiers <= 0xffffffff && keyCode >= 0 && keyCode < 1024)
        combo = make(static_cast<int>(keyCode), static_cast<quint32>(modifiers));
    if (!combo)
        return {Status::NotACombination, std::nullopt};
    return {Status::Combination, combo};
}
