/*
 * Stores the mode before emitting, so slots read the new value; repeats emit nothing.
 */
#include "tests/fakes/FakeAppearance.h"

void FakeAppearance::setDarkMode(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkModeChanged(dark);
}
