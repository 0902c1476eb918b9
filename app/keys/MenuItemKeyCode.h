#pragma once

// The digit of a digit key, main row or keypad, from its macOS key code.
class MenuItemKeyCode {
public:
    // 1 to 9 for the keys of those digits; 0 for the 0 keys and any other code.
    static int digitForKeyCode(int keyCode);
    // The twenty digit keys: the main row's 0 to 9, then the keypad's.
    static bool isNumberKeyCode(int keyCode);
};
