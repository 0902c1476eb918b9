/*
 * Forwards the question to the given Appearance and stores nothing.
 */
#include "foundation/utilities/DarkMode.h"

#include "platform/desktop/Appearance.h"

bool isDarkMode(const Appearance& appearance)
{
    return appearance.isDarkMode();
}
