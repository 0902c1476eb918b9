#pragma once

#include "app/hotkeys/ShellHotKeys.h"

#include <QLatin1StringView>

#include <array>
#include <optional>

class Settings;

// The rows of the copy-menu and paste-menu choice groups: each has a Boolean
// setting of its own and, but for the row without a hot key, the identifier
// its hot key is armed under. Row 0 is the choice without a hot key.
struct MenuChoiceRow {
    QLatin1StringView setting;
    QLatin1StringView identifier; // empty for the choice without a hot key
    QLatin1StringView title;
};

inline constexpr int kMenuChoiceRows = 5;
using MenuChoiceRows = std::array<MenuChoiceRow, kMenuChoiceRows>;

const MenuChoiceRows& menuChoiceRows(ShellHotKeys::MenuGroup group);

// The row the running hot keys arm now (the shell's reading of the settings).
int armedMenuChoice(const ShellHotKeys& hotKeys, ShellHotKeys::MenuGroup group);
// The same reading without the shell: the first of the non-default rows
// whose setting is on, in the shell's order; else the Ctrl+Shift row.
int storedMenuChoice(const Settings& settings, ShellHotKeys::MenuGroup group);

// A choice: the row's setting true, the other four false.
void storeMenuChoice(Settings& settings, ShellHotKeys::MenuGroup group, int row);
// What the pane writes when it shows `row`: the other settings false; the
// Ctrl+Shift row's own setting is left as it is when that row is shown.
void repairMenuChoice(Settings& settings, ShellHotKeys::MenuGroup group, int row);

// The Ctrl+Shift row of either group (the default one).
inline constexpr int kDefaultMenuChoice = 1;
