#include "preferences/hotkeys/MenuHotKeyChoice.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

namespace {

using namespace DefaultsKey;

// Titles name the keys of this system: Command is Ctrl, Option Alt, Control
// Super.
constexpr MenuChoiceRows kCopyRows{{
    {ShowCopyOffAllKey, {}, QLatin1StringView("No hot key")},
    {ShowCTRLShiftCMenu, HotKeyID::CtrlShiftCHotKey, QLatin1StringView("Super+Shift+C")},
    {ShowCTRLOptionCMenu, HotKeyID::CtrlOptionCHOTKEY, QLatin1StringView("Super+Alt+C")},
    {ShowCMDControlCMenu, HotKeyID::CmdCtrlCHOTKEY, QLatin1StringView("Ctrl+Super+C")},
    {ShowCMDCCMenu, HotKeyID::CopyHOTKEY, QLatin1StringView("Ctrl+C pressed twice")},
}};

constexpr MenuChoiceRows kPasteRows{{
    {ShowPasteOffAllKey, {}, QLatin1StringView("No hot key")},
    {ShowCTRLShiftVMenu, HotKeyID::CtrlShiftVHotKey, QLatin1StringView("Super+Shift+V")},
    {ShowCMDShiftVMenu, HotKeyID::CMDShiftVHotKey, QLatin1StringView("Ctrl+Shift+V")},
    {ShowCMDControlVMenu, HotKeyID::CmdCtrlVHOTKEY, QLatin1StringView("Ctrl+Super+V")},
    {ShowCMDVVMenu, HotKeyID::TessarinePasteHotKey, QLatin1StringView("Ctrl+V pressed twice")},
}};

// The shell's reading order of the non-default rows.
constexpr std::array<int, 4> kCopyOrder{0, 4, 2, 3};
constexpr std::array<int, 4> kPasteOrder{0, 4, 2, 3};

} // namespace

const MenuChoiceRows& menuChoiceRows(ShellHotKeys::MenuGroup group)
{
    return group == ShellHotKeys::MenuGroup::copy ? kCopyRows : kPasteRows;
}

int armedMenuChoice(const ShellHotKeys& hotKeys, ShellHotKeys::MenuGroup group)
{
    const std::optional<ShellHotKeys::GroupRow> active = hotKeys.activeGroupRow(group);
    if (!active)
        return 0;
    const MenuChoiceRows& rows = menuChoiceRows(group);
    for (int row = 1; row < kMenuChoiceRows; ++row)
        if (active->identifier == rows[size_t(row)].identifier)
            return row;
    return kDefaultMenuChoice;
}

int storedMenuChoice(const Settings& settings, ShellHotKeys::MenuGroup group)
{
    const MenuChoiceRows& rows = menuChoiceRows(group);
    const auto& order = group == ShellHotKeys::MenuGroup::copy ? kCopyOrder : kPasteOrder;
    for (int row : order)
        if (settings.boolForKey(rows[size_t(row)].setting))
            return row;
    return kDefaultMenuChoice;
}

void storeMenuChoice(Settings& settings, ShellHotKeys::MenuGroup group, int chosen)
{
    const MenuChoiceRows& rows = menuChoiceRows(group);
    for (int row = 0; row < kMenuChoiceRows; ++row)
        settings.setBool(rows[size_t(row)].setting, row == chosen);
}

void repairMenuChoice(Settings& settings, ShellHotKeys::MenuGroup group, int shown)
{
    const MenuChoiceRows& rows = menuChoiceRows(group);
    for (int row = 0; row < kMenuChoiceRows; ++row) {
        if (row == shown)
            continue;
        if (settings.boolForKey(rows[size_t(row)].setting) ||
            !settings.contains(rows[size_t(row)].setting))
            settings.setBool(rows[size_t(row)].setting, false);
    }
}
