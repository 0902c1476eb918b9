#pragma once

class Appearance;

// Whether the desktop shows a dark interface now (the desktop's colour-scheme
// preference, else the palette's lightness). Windows that follow the theme
// ask this; to hear of changes, connect to Appearance::darkModeChanged.
bool isDarkMode(const Appearance& appearance);
