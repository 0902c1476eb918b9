#pragma once

#include <QLatin1StringView>
#include <QString>

// What the toolbar shows of each pane (index as in PrefsPane): its label,
// the window title while it is shown and its icon's resource name (the
// selected icon is the name with "_on").
struct PaneDescription {
    QLatin1StringView label;
    QLatin1StringView title;
    QLatin1StringView icon;
};

// Null for an index outside the toolbar.
const PaneDescription* paneDescription(int index);
