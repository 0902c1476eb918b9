#include "composition/AccessibilityWiring.h"

#include "foundation/accessibility/AccessibleMenus.h"

void installAccessibleInterfaces()
{
    installAccessibleMenus();
}
