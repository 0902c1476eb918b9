/*
 * Maps macOS key codes to digits; since digitForKeyCode answers 0 both for a 0 key and for a code
 * it doesn't know, isNumberKeyCode is what tells the two apart.
 */
#include "app/keys/MenuItemKeyCode.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 20> kNumberKeyCodes{29, 18, 19, 20, 21, 23, 22, 26, 28, 25,
                                              82, 83, 84, 85, 86, 87, 88, 89, 91, 92};

} // namespace

int MenuItemKeyCode::digitForKeyCode(int keyCode)
{
    switch (keyCode) {
    case 18:
    case 83:
        return 1;
    case 19:
    case 84:
        return 2;
    case 20:
    case 85:
        return 3;
    case 21:
    case 86:
        return 4;
    case 23:
    case 87:
        return 5;
    case 22:
    case 88:
        return 6;
    case 26:
    case 89:
        return 7;
    case 28:
    case 91:
        return 8;
    case 25:
    case 92:
        return 9;
    // The 0 keys, 29 and 82, end here, and so does 90, which is no digit key.
    default:
        return 0;
    }
}

bool MenuItemKeyCode::isNumberKeyCode(int keyCode)
{
    return std::find(kNumberKeyCodes.begin(), kNumberKeyCodes.end(), keyCode) !=
           kNumberKeyCodes.end();
}
