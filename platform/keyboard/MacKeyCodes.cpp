/*
 * Translates between macOS virtual key codes, keysyms and XKB key names by searching one constant
 * table. Each row ties a code to the keysym of the key, its XKB position and the label shown to
 * the user; the flag is true for the digits of the main row alone. The three lookups differ only
 * in the column they compare, and no code, keysym or name occurs twice, so the order of the rows
 * does not affect a result. What they return points into the table: it stays valid while the
 * program runs and is not the caller's to free.
 */
#include "platform/keyboard/MacKeyCodes.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <iterator>

namespace {

// clang-format off
const MacKey kKeys[] = {
    {0, XKB_KEY_a, "AC01", false, "A"},
    {1, XKB_KEY_s, "AC02", false, "S"},
    {2, XKB_KEY_d, "AC03", false, "D"},
    {3, XKB_KEY_f, "AC04", false, "F"},
    {4, XKB_KEY_h, "AC06", false, "H"},
    {5, XKB_KEY_g, "AC05", false, "G"},
    {6, XKB_KEY_z, "AB01", false, "Z"},
    {7, XKB_KEY_x, "AB02", false, "X"},
    {8, XKB_KEY_c, "AB03", false, "C"},
    {9, XKB_KEY_v, "AB04", false, "V"},
    {11, XKB_KEY_b, "AB05", false, "B"},
    {12, XKB_KEY_q, "AD01", false, "Q"},
    {13, XKB_KEY_w, "AD02", false, "W"},
    {14, XKB_KEY_e, "AD03", false, "E"},
    {15, XKB_KEY_r, "AD04", false, "R"},
    {16, XKB_KEY_y, "AD06", false, "Y"},
    {17, XKB_KEY_t, "AD05", false, "T"},
    {18, XKB_KEY_1, "AE01", true, "1"},
    {19, XKB_KEY_2, "AE02", true, "2"},
    {20, XKB_KEY_3, "AE03", true, "3"},
    {21, XKB_KEY_4, "AE04", true, "4"},
    {22, XKB_KEY_6, "AE06", true, "6"},
    {23, XKB_KEY_5, "AE05", true, "5"},
    {24, XKB_KEY_equal, "AE12", false, "="},
    {25, XKB_KEY_9, "AE09", true, "9"},
    {26, XKB_KEY_7, "AE07", true, "7"},
    {27, XKB_KEY_minus, "AE11", false, "-"},
    {28, XKB_KEY_8, "AE08", true, "8"},
    {29, XKB_KEY_0, "AE10", true, "0"},
    {30, XKB_KEY_bracketright, "AD12", false, "]"},
    {31, XKB_KEY_o, "AD09", false, "O"},
    {32, XKB_KEY_u, "AD07", false, "U"},
    {33, XKB_KEY_bracketleft, "AD11", false, "["},
    {34, XKB_KEY_i, "AD08", false, "I"},
    {35, XKB_KEY_p, "AD10", false, "P"},
    {36, XKB_KEY_Return, "RTRN", false, "Return"},
    {37, XKB_KEY_l, "AC09", false, "L"},
    {38, XKB_KEY_j, "AC07", false, "J"},
    {39, XKB_KEY_apostrophe, "AC11", false, "'"},
    {40, XKB_KEY_k, "AC08", false, "K"},
    {41, XKB_KEY_semicolon, "AC10", false, ";"},
    {42, XKB_KEY_backslash, "BKSL", false, "\\"},
    {43, XKB_KEY_comma, "AB08", false, ","},
    {44, XKB_KEY_slash, "AB10", false, "/"},
    {45, XKB_KEY_n, "AB06", false, "N"},
    {46, XKB_KEY_m, "AB07", false, "M"},
    {47, XKB_KEY_period, "AB09", false, "."},
    {48, XKB_KEY_Tab, "TAB", false, "Tab"},
    {49, XKB_KEY_space, "SPCE", false, "Space"},
    {50, XKB_KEY_grave, "TLDE", false, "`"},
    {51, XKB_KEY_BackSpace, "BKSP", false, "Backspace"},
    {53, XKB_KEY_Escape, "ESC", false, "Esc"},
    {65, XKB_KEY_KP_Decimal, "KPDL", false, "Num ."},
    {67, XKB_KEY_KP_Multiply, "KPMU", false, "Num *"},
    {69, XKB_KEY_KP_Add, "KPAD", false, "Num +"},
    {75, XKB_KEY_KP_Divide, "KPDV", false, "Num /"},
    {76, XKB_KEY_KP_Enter, "KPEN", false, "Enter"},
    {78, XKB_KEY_KP_Subtract, "KPSU", false, "Num -"},
    {82, XKB_KEY_KP_0, "KP0", false, "Num 0"},
    {83, XKB_KEY_KP_1, "KP1", false, "Num 1"},
    {84, XKB_KEY_KP_2, "KP2", false, "Num 2"},
    {85, XKB_KEY_KP_3, "KP3", false, "Num 3"},
    {86, XKB_KEY_KP_4, "KP4", false, "Num 4"},
    {87, XKB_KEY_KP_5, "KP5", false, "Num 5"},
    {88, XKB_KEY_KP_6, "KP6", false, "Num 6"},
    {89, XKB_KEY_KP_7, "KP7", false, "Num 7"},
    {91, XKB_KEY_KP_8, "KP8", false, "Num 8"},
    {92, XKB_KEY_KP_9, "KP9", false, "Num 9"},
    {96, XKB_KEY_F5, "FK05", false, "F5"},
    {97, XKB_KEY_F6, "FK06", false, "F6"},
    {98, XKB_KEY_F7, "FK07", false, "F7"},
    {99, XKB_KEY_F3, "FK03", false, "F3"},
    {100, XKB_KEY_F8, "FK08", false, "F8"},
    {101, XKB_KEY_F9, "FK09", false, "F9"},
    {103, XKB_KEY_F11, "FK11", false, "F11"},
    {109, XKB_KEY_F10, "FK10", false, "F10"},
    {111, XKB_KEY_F12, "FK12", false, "F12"},
    {115, XKB_KEY_Home, "HOME", false, "Home"},
    {116, XKB_KEY_Prior, "PGUP", false, "Page Up"},
    {117, XKB_KEY_Delete, "DELE", false, "Delete"},
    {118, XKB_KEY_F4, "FK04", false, "F4"},
    {119, XKB_KEY_End, "END", false, "End"},
    {120, XKB_KEY_F2, "FK02", false, "F2"},
    {121, XKB_KEY_Next, "PGDN", false, "Page Down"},
    {122, XKB_KEY_F1, "FK01", false, "F1"},
    {123, XKB_KEY_Left, "LEFT", false, "Left"},
    {124, XKB_KEY_Right, "RGHT", false, "Right"},
    {125, XKB_KEY_Down, "DOWN", false, "Down"},
    {126, XKB_KEY_Up, "UP", false, "Up"},
};
// clang-format on

quint32 lowerLatin(quint32 keysym)
{
    // The table holds letters by their lower-case keysym, so a capital typed with Shift or Caps
    // Lock is moved down first: XKB_KEY_V, 0x56, becomes 0x56 - 0x41 + 0x61 = 0x76, which is
    // XKB_KEY_v. Letters outside A to Z pass unchanged.
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
        return keysym - XKB_KEY_A + XKB_KEY_a;
    return keysym;
}

} // namespace

// Null means that this system has no key for the code, 10 or -1 for example. KeyCombo::make()
// relies on that to refuse such codes.
const MacKey* macKeyForCode(int keyCode)
{
    for (const MacKey& key : kKeys)
        if (key.keyCode == keyCode)
            return &key;
    return nullptr;
}

// Finds the key by what it types. Only the case of Latin letters is evened out: XKB_KEY_V and
// XKB_KEY_v both give code 9, but XKB_KEY_plus finds nothing, although the table has
// XKB_KEY_equal. The keypad digits are keysyms of their own, so XKB_KEY_1 gives code 18 and
// XKB_KEY_KP_1 gives 83.
const MacKey* macKeyForKeysym(quint32 keysym)
{
    keysym = lowerLatin(keysym);
    for (const MacKey& key : kKeys)
        if (key.keysym == keysym)
            return &key;
    return nullptr;
}

// Finds the key by its position, whatever the layout types there: "AC01" gives code 0 even where
// that key types another letter than A. The whole name has to match, in the same case.
const MacKey* macKeyForXkbName(const QByteArray& name)
{
    if (name.isEmpty())
        return nullptr;
    for (const MacKey& key : kKeys)
        if (name == key.xkbName)
            return &key;
    return nullptr;
}

// Goes by the number alone and does not ask the table: F13 to F20 count as function keys here,
// while macKeyForCode() has no entry for them and gives null. True therefore does not mean that a
// combination can be made with the key.
bool isFunctionKeyCode(int keyCode)
{
    // F1 to F20 in the macOS numbering.
    static const int kFunctionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                        103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
    // The codes follow no numeric order (F1 is 122, F5 is 96), so a range check can't replace the
    // search. A code of -1, as a double tap has, is not found and gives false.
    return std::find(std::begin(kFunctionKeys), std::end(kFunctionKeys), keyCode) !=
           std::end(kFunctionKeys);
}
