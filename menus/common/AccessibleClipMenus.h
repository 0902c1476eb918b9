#pragma once

// Gives the clip rows of the clip menus, which paint themselves, their
// accessible interfaces (AccessibleTrayClipRow, AccessiblePopupClipRow).
// Called once, after installAccessibleMenus(); nothing is made until the
// accessibility bridge asks.
void installAccessibleClipMenus();
