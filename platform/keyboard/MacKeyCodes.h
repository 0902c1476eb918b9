#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The macOS virtual key codes that stored key combinations keep, with what
// each stands for on this system: the keysym of that key on a US keyboard and
// the XKB name of its position there. Digits of the main row are found by
// position only, so Ctrl+Alt+1 stays on the key labelled 1 whatever the layout
// puts there; every other key is found by its keysym first, so a shortcut
// follows the letter in the user's layout, and by position when the layout has
// no such keysym.
struct MacKey {
    int keyCode = -1;
    quint32 keysym = 0;
    const char* xkbName = nullptr;
    bool byPositionOnly = false;
    const char* label = nullptr; // as a shortcut is written: "H", "F5", "Space"
};

// The table entry of a macOS key code; nullptr for a code this system has no
// key for.
const MacKey* macKeyForCode(int keyCode);
// The entry whose US keysym this is (letters in either case); nullptr if none.
const MacKey* macKeyForKeysym(quint32 keysym);
// The entry of a US key position, by XKB key name ("AE01", "AC06").
const MacKey* macKeyForXkbName(const QByteArray& name);

// Function keys (F1 to F20), which a shortcut may use without a modifier.
bool isFunctionKeyCode(int keyCode);
