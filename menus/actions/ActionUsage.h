#pragma once

class Settings;

// Counts one use of a per-clip action: "ActionUsedCount" goes up by one (a
// missing or non-numeric value counts as 0) and the settings are written at
// once.
void incrementActionUsedCount(Settings& settings);
