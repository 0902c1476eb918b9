/*
 * Runs the installers of the program's accessible interfaces one after another and keeps no state
 * of its own, so a further group of widgets needs its header and one more call here.
 */
#include "composition/AccessibilityWiring.h"

#include "browser/view/AccessibleClipBox.h"
#include "emoji/window/AccessibleEmojiGrid.h"
#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/accessibility/AccessibleFields.h"
#include "foundation/accessibility/AccessibleMenus.h"
#include "menus/common/AccessibleClipMenus.h"
#include "preferences/window/AccessiblePreferences.h"

void installAccessibleInterfaces()
{
    installAccessibleMenus();
    installAccessibleControls();
    installAccessibleClipMenus();
    installAccessibleClipBoxes();
    installAccessibleEmojiGrid();
    installAccessiblePreferences();
    installAccessibleFields();
}
