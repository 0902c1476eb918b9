/*
 * Keeps the fixed table of the toolbar's panes and hands out its rows by index. The rows are
 * constants, so a returned pointer stays good for the whole run.
 */
#include "preferences/window/PaneDescriptions.h"

#include "foundation/vocabulary/UiTitles.h"

#include <array>

namespace {

// A row's position is its pane's index, so the order must follow PrefsPane. Too many rows won't
// compile, but a missing one leaves an empty row at the end.
constexpr std::array<PaneDescription, PrefsPane::Count> kPanes{{
    {QLatin1StringView("System"), PrefsTitle::System, QLatin1StringView("pref_system")},
    {QLatin1StringView("General"), PrefsTitle::General, QLatin1StringView("pref_general")},
    {QLatin1StringView("Hot Keys"), PrefsTitle::HotKeys, QLatin1StringView("pref_hotkeys")},
    {QLatin1StringView("Exclude"), PrefsTitle::Exclude, QLatin1StringView("pref_exclude")},
    {QLatin1StringView("Sync"), PrefsTitle::Sync, QLatin1StringView("pref_cloud_sync")},
    {QLatin1StringView("Advanced"), PrefsTitle::Advanced, QLatin1StringView("pref_advance")},
    {QLatin1StringView("Share"), PrefsTitle::Share, QLatin1StringView("pref_share")},
    {QLatin1StringView("Script Tools"), PrefsTitle::ScriptTools,
     QLatin1StringView("pref_script_toolbox")},
    {QLatin1StringView("About"), PrefsTitle::About, QLatin1StringView("pref_about")},
    {QLatin1StringView("Stats"), PrefsTitle::Stats, QLatin1StringView("pref_stats")},
}};

} // namespace

const PaneDescription* paneDescription(int index)
{
    // The toolbar uses the result unchecked for indices 0 to 9, so the table must cover all of
    // those.
    if (index < 0 || index >= int(kPanes.size()))
        return nullptr;
    return &kPanes[size_t(index)];
}
