/*
 * Holds the one shared step, starting at 1, which callers change through the reference.
 */
#include "app/windows/SidebarToggle.h"

int& sidebarToggleCount()
{
    static int count = 1;
    return count;
}
