/*
 * Checks how key combinations are made from macOS key codes and Carbon modifier bits, converted to
 * event flags, shown with Linux names, and written to and read from keyed archives. Archives for
 * the reading tests are built with libplist: a node added to a parent belongs to it, and turning
 * the root into bytes frees the whole tree, so each tree serves only once. The last test covers
 * the table that links key codes, keysyms and XKB names.
 */
#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/MacKeyCodes.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Takes over the root and frees it with all its children; the caller must not use it afterwards.
QByteArray binaryPlist(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, so the library's buffer can be freed right after.
    QByteArray data(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return data;
}

// A keyed archive written by hand, so the reader is checked against the
// layout rather than against our own writer.
QByteArray handArchive(plist_t rootObject, const char* className, bool rootIsNull = false)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    // A UID is an index into "$objects": 0 is the "$null" string, 1 the root object and 2 its
    // class. The order of the appends below has to match these numbers.
    plist_dict_set_item(top, "root", plist_new_uid(rootIsNull ? 0 : 1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    // Without a root object the array holds only "$null", so a null rootObject goes together with
    // rootIsNull; UID 1 would point past the end.
    if (rootObject) {
        plist_dict_set_item(rootObject, "$class", plist_new_uid(2));
        plist_array_append_item(objects, rootObject);
        plist_t klass = plist_new_dict();
        plist_dict_set_item(klass, "$classname", plist_new_string(className));
        plist_t classes = plist_new_array();
        plist_array_append_item(classes, plist_new_string(className));
        plist_dict_set_item(klass, "$classes", classes);
        plist_array_append_item(objects, klass);
    }
    plist_dict_set_item(root, "$objects", objects);
    return binaryPlist(root);
}

// Takes the raw numbers without any check, so that the tests can also write combinations
// KeyCombo::make() refuses.
plist_t comboObject(uint64_t keyCode, uint64_t modifiers)
{
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "keyCode", plist_new_uint(keyCode));
    plist_dict_set_item(object, "modifiers", plist_new_uint(modifiers));
    return object;
}

} // namespace

TEST(KeyCombo, MakesCombinationsOfKnownKeysOnly)
{
    const auto controlH = KeyCombo::make(4, CarbonControlKey);
    ASSERT_TRUE(controlH);
    EXPECT_EQ(controlH->keyCode(), 4);
    EXPECT_EQ(controlH->modifiers(), quint32(CarbonControlKey));
    EXPECT_FALSE(controlH->doubledModifiers());
    EXPECT_EQ(controlH->eventModifiers(), quint64(EventModifierControl));

    EXPECT_FALSE(KeyCombo::make(10, CarbonCommandKey)); // no such key here
    EXPECT_FALSE(KeyCombo::make(-1, 0));
    EXPECT_FALSE(KeyCombo::make(9, 0x2)); // not a Carbon modifier
    EXPECT_TRUE(KeyCombo::make(96, 0));   // F5 alone
}

TEST(KeyCombo, ConvertsBetweenCarbonAndEventFlags)
{
    struct Case {
        quint32 carbon;
        quint64 event;
    };
    // No single shift turns one set into the other: 0x100 becomes 0x100000, but 0x200 becomes
    // 0x20000. Combined bits are mapped one by one: 0x1900 = 0x1000 + 0x800 + 0x100 gives 0x40000
    // + 0x80000 + 0x100000 = 0x1C0000.
    const Case cases[] = {
        {0x100, 0x100000}, {0x200, 0x20000},  {0x400, 0x10000},   {0x800, 0x80000},
        {0x1000, 0x40000}, {0x900, 0x180000}, {0x1900, 0x1C0000}, {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventFlagsFromCarbon(c.carbon), c.event) << c.carbon;
        EXPECT_EQ(carbonFlagsFromEvent(c.event), c.carbon) << c.event;
    }
    // Bits that are no modifier are dropped.
    EXPECT_EQ(carbonFlagsFromEvent(0x100000 | 0x200000 | 0x1), quint32(0x100));
}

TEST(KeyCombo, DoubleTapNeedsExactlyOneModifier)
{
    const auto option = KeyCombo::doubleTap(EventModifierOption);
    ASSERT_TRUE(option);
    EXPECT_TRUE(option->doubledModifiers());
    EXPECT_EQ(option->modifiers(), quint32(CarbonOptionKey));
    // A double tap has no key, and -1 marks that; KeyCombo::make() refuses the same value.
    EXPECT_EQ(option->keyCode(), -1);
    EXPECT_FALSE(KeyCombo::doubleTap(0));
    EXPECT_FALSE(KeyCombo::doubleTap(EventModifierOption | EventModifierShift));
    // A single flag is not enough: Caps Lock does not count as a modifier to tap.
    EXPECT_FALSE(KeyCombo::doubleTap(EventModifierCapsLock));
}

TEST(KeyCombo, ShowsLinuxModifierNames)
{
    // The Carbon Control bit 0x1000 shows as Super, while the Command bit 0x100 shows as Ctrl.
    EXPECT_EQ(KeyCombo::make(4, 0x1000)->displayString(), QStringLiteral("Super+H"));
    EXPECT_EQ(KeyCombo::make(9, 0x300)->displayString(), QStringLiteral("Ctrl+Shift+V"));
    // The names come in a fixed order: 0x1900 holds Command, Option and Control and reads Ctrl,
    // Alt, Super, then the key.
    EXPECT_EQ(KeyCombo::make(29, 0x1900)->displayString(), QStringLiteral("Ctrl+Alt+Super+0"));
    EXPECT_EQ(KeyCombo::make(51, 0x1000)->displayString(), QStringLiteral("Super+Backspace"));
    EXPECT_EQ(KeyCombo::doubleTap(EventModifierCommand)->displayString(),
              QStringLiteral("Double Ctrl"));
}

TEST(KeyCombo, ArchiveRoundTrips)
{
    // Key code 0 without modifiers is a valid combination, so zeros must not be read back as
    // missing values. The double tap checks that a combination without a key survives too.
    const KeyCombo combos[] = {*KeyCombo::make(51, 0x1000), *KeyCombo::make(29, 0x1900),
                               *KeyCombo::make(0, 0), *KeyCombo::doubleTap(EventModifierShift)};
    for (const KeyCombo& combo : combos) {
        const QByteArray data = combo.archived();
        // The mark at the start of a binary property list.
        EXPECT_TRUE(data.startsWith("bplist00"));
        const UnarchivedKeyCombo back = KeyCombo::unarchive(data);
        // Has to stop the test on failure, because the next line dereferences the combination.
        ASSERT_EQ(back.status, UnarchivedKeyCombo::Status::Combination);
        EXPECT_EQ(*back.combo, combo);
    }
}

TEST(KeyCombo, ReadsAHandWrittenArchive)
{
    const UnarchivedKeyCombo read =
        KeyCombo::unarchive(handArchive(comboObject(4, 0x1000), "KeyCombo"));
    ASSERT_EQ(read.status, UnarchivedKeyCombo::Status::Combination);
    EXPECT_EQ(*read.combo, *KeyCombo::make(4, 0x1000));
}

TEST(KeyCombo, TellsDamageFromOtherObjects)
{
    using Status = UnarchivedKeyCombo::Status;
    struct Case {
        const char* name;
        QByteArray data;
        Status expected;
    };
    QByteArray truncated = KeyCombo::make(4, 0x1000)->archived();
    // A binary property list ends in a 32-byte trailer that tells where its objects lie. Cutting
    // 20 bytes destroys part of it.
    truncated.chop(20);
    plist_t plainDict = plist_new_dict();
    plist_dict_set_item(plainDict, "keyCode", plist_new_uint(4));
    // A valid combination with a deeply nested extra value: refused before it
    // is parsed, like any property list shaped to exhaust the reader.
    plist_t nested = comboObject(4, 0x1000);
    plist_t inner = plist_new_array();
    // Each pass wraps the array so far in a new one, which then owns it; 40 passes leave 41 arrays
    // inside each other.
    for (int depth = 0; depth < 40; ++depth) {
        plist_t outer = plist_new_array();
        plist_array_append_item(outer, inner);
        inner = outer;
    }
    plist_dict_set_item(nested, "extra", inner);
    // A plain dictionary is Damaged although it parses, because it lacks the layout of a keyed
    // archive. A proper archive with another class, an unknown key or wrong modifiers is
    // NotACombination. Each row builds its own tree, since archiving frees it.
    const Case cases[] = {
        {"empty", QByteArray(), Status::Damaged},
        {"garbage", QByteArray("not a property list at all"), Status::Damaged},
        {"truncated", truncated, Status::Damaged},
        {"plain dictionary", binaryPlist(plainDict), Status::Damaged},
        {"huge", QByteArray(1 << 20, 'x'), Status::Damaged},
        {"deeply nested", handArchive(nested, "KeyCombo"), Status::Damaged},
        {"null root", handArchive(nullptr, "", true), Status::NotACombination},
        {"other class", handArchive(comboObject(4, 0x1000), "NSColor"), Status::NotACombination},
        {"unknown key", handArchive(comboObject(10, 0x100), "KeyCombo"), Status::NotACombination},
        {"bad modifiers", handArchive(comboObject(4, 0x7), "KeyCombo"), Status::NotACombination},
        {"missing fields", handArchive(plist_new_dict(), "KeyCombo"), Status::NotACombination},
    };
    for (const Case& c : cases) {
        const UnarchivedKeyCombo read = KeyCombo::unarchive(c.data);
        EXPECT_EQ(read.status, c.expected) << c.name;
        // No combination may come with either of these statuses, not even a partly read one.
        EXPECT_FALSE(read.combo) << c.name;
    }
}

TEST(MacKeyCodes, DigitsArePositionsAndLettersKeysyms)
{
    // The digits are not in numeric order on the macOS side.
    EXPECT_STREQ(macKeyForCode(23)->xkbName, "AE05");
    // Code 22 is the 6 and code 23 the 5, so a digit cannot be worked out from its code by
    // counting. AE10 is the 0, the tenth key of the number row.
    EXPECT_STREQ(macKeyForCode(22)->xkbName, "AE06");
    EXPECT_STREQ(macKeyForCode(29)->xkbName, "AE10");
    // On some layouts, such as French AZERTY, the number row gives digits only with Shift, so the
    // place of the key identifies it better than its keysym.
    EXPECT_TRUE(macKeyForCode(18)->byPositionOnly);
    EXPECT_FALSE(macKeyForCode(9)->byPositionOnly);
    EXPECT_EQ(macKeyForKeysym('v')->keyCode, 9);
    // Both cases of a letter lead to the same key.
    EXPECT_EQ(macKeyForKeysym('V')->keyCode, 9);
    EXPECT_EQ(macKeyForXkbName("AB04")->keyCode, 9);
    EXPECT_EQ(macKeyForXkbName("KP8")->keyCode, 91);
    EXPECT_EQ(macKeyForCode(51)->keysym, 0xff08u);  // BackSpace
    EXPECT_EQ(macKeyForCode(117)->keysym, 0xffffu); // forward Delete
    // An unknown keysym gives a null pointer, so a result has to be checked unless the key is
    // known to be in the table, as in the lines above.
    EXPECT_EQ(macKeyForKeysym(0x6c1), nullptr);     // Cyrillic: not ours
    EXPECT_TRUE(isFunctionKeyCode(122));
    EXPECT_FALSE(isFunctionKeyCode(9));
}
