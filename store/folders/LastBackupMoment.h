#pragma once

#include <QDateTime>

#include <optional>

class Settings;

// The moment of the last backup that "LastBackupDate" records (seconds since
// 1970). None while it is 0 or missing: no backup has been made, and nothing
// should name one.
std::optional<QDateTime> lastBackupMoment(const Settings& settings);
