#include "platform/keyboard/XkbKeymapIndex.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

// Keycodes of the evdev rules, which every X server here uses.
namespace {
constexpr quint32 AE01 = 10, AD01 = 24, AD06 = 29, AC01 = 38, AC06 = 43, AB01 = 52, AB04 = 55,
                  AB09 = 60, KP7 = 79;
constexpr quint32 ShiftMask = 1;

std::unique_ptr<XkbKeymapIndex> keymap(const char* layout, const char* variant = "")
{
    auto index = XkbKeymapIndex::fromNames(layout, variant);
    EXPECT_TRUE(index) << layout;
    return index;
}
} // namespace

TEST(XkbKeymapIndex, HotKeysFollowTheLetterAndDigitsThePosition)
{
    struct Case {
        const char* layout;
        const char* variant;
        int group;
        int macKeyCode;
        QVector<quint32> keycodes;
    };
    const Case cases[] = {
        {"us", "", 0, 9, {AB04}},       // V
        {"de", "", 0, 6, {AD06}},       // Z sits where US has Y
        {"us", "dvorak", 0, 9, {AB09}}, // V sits where US has the period
        {"ru", "", 0, 9, {AB04}},       // no V at all: the US position
        {"ru,us", "", 0, 4, {AC06}},    // H only in the second group
        {"fr", "", 0, 18, {AE01}},      // 1 by position (the key types &)
        {"fr", "", 0, 0, {AD01}},       // A follows the letter
        {"us", "", 0, 89, {KP7}},       // keypad 7 behind Num Lock
        {"us", "", 0, 10, {}},          // no such key
    };
    for (const Case& c : cases) {
        auto index = keymap(c.layout, c.variant);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->keycodesForMacKey(c.macKeyCode, c.group), c.keycodes)
            << c.layout << " " << c.variant << " " << c.macKeyCode;
    }
}

TEST(XkbKeymapIndex, CurrentGroupDecidesBetweenGroups)
{
    // In "us,de" the letter z is on two keys; the group the user types in
    // decides which one the hot key is on.
    auto index = keymap("us,de");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->keycodesForMacKey(6, 0), QVector<quint32>{AB01});
    EXPECT_EQ(index->keycodesForMacKey(6, 1), QVector<quint32>{AD06});
    EXPECT_EQ(index->keycodesForMacKey(6, 0, {AB01}), QVector<quint32>{AD06});
}

TEST(XkbKeymapIndex, KeyEventsGetTheirMacKeyCode)
{
    struct Case {
        const char* layout;
        const char* variant;
        quint32 keycode;
        int group;
        int macKeyCode;
    };
    const Case cases[] = {
        {"us", "", AB04, 0, 9},       {"de", "", AD06, 0, 6},        {"de", "", AB01, 0, 16},
        {"us", "dvorak", AB09, 0, 9}, {"us", "dvorak", AB04, 0, 40}, {"ru", "", AB04, 0, 9},
        {"ru,us", "", AC01, 1, 0},    {"fr", "", AE01, 0, 18},       {"us", "", KP7, 0, 89},
    };
    for (const Case& c : cases) {
        auto index = keymap(c.layout, c.variant);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->macKeyCodeOf(c.keycode, c.group), c.macKeyCode)
            << c.layout << " " << c.variant << " " << c.keycode;
    }
}

TEST(XkbKeymapIndex, FindsTheKeyToTypeAKeysym)
{
    EXPECT_EQ(keymap("us")->keycodeToType(XKB_KEY_v, 0), AB04);
    EXPECT_EQ(keymap("us", "dvorak")->keycodeToType(XKB_KEY_v, 0), AB09);
    EXPECT_EQ(keymap("de")->keycodeToType(XKB_KEY_z, 0), AD06);
    // Only another group has it: the key physically there.
    EXPECT_EQ(keymap("ru,us")->keycodeToType(XKB_KEY_v, 0), AB04);
    EXPECT_FALSE(keymap("ru")->keycodeToType(XKB_KEY_v, 0));
    EXPECT_FALSE(keymap("us")->keycodeToType(XKB_KEY_v, 0, {AB04}));
}

TEST(XkbKeymapIndex, DecodesTextInTheEventsGroup)
{
    auto index = keymap("ru,us");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->text(AC01, 0, 0), QString::fromUtf8("ф"));
    EXPECT_EQ(index->text(AC01, 0, 1), QStringLiteral("a"));
    EXPECT_EQ(index->text(AC01, ShiftMask, 1), QStringLiteral("A"));
    EXPECT_EQ(index->keysym(AC01, 0, 1), quint32(XKB_KEY_a));
    EXPECT_EQ(index->layoutCount(), 2);
    EXPECT_EQ(index->keyName(AE01), QByteArray("AE01"));
    EXPECT_EQ(index->keycodeForName("AB04"), AB04);
}

TEST(XkbKeymapIndex, FindsASpareKeycode)
{
    auto index = keymap("us");
    const std::optional<quint32> spare = index->spareKeycode(8, 255);
    ASSERT_TRUE(spare);
    EXPECT_TRUE(index->text(*spare, 0, 0).isEmpty());
    EXPECT_EQ(index->keysym(*spare, 0, 0), quint32(XKB_KEY_NoSymbol));
    const std::optional<quint32> another = index->spareKeycode(8, 255, {*spare});
    ASSERT_TRUE(another);
    EXPECT_NE(*another, *spare);
}
