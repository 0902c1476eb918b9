#pragma once

#include <QDateTime>
#include <QTimeZone>

// Whole calendar days from one instant to another in a time zone: how many
// days can be added to `from` (same wall-clock time, days of 23 or 25 hours
// included) without passing `to`. Negative when `to` is earlier.
qint64 wholeCalendarDaysBetween(const QDateTime& from, const QDateTime& to,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());
