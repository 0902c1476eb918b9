#pragma once

#include <QString>

// What a screen reader says of a clip set: its name on one line and how
// many clips it holds ("History, 3 clips", "Recipes, 1 clip", "Favorites,
// no clips").
QString spokenClipSet(const QString& name, qsizetype clips);
