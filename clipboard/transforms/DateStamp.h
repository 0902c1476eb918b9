#pragma once

#include <QDateTime>
#include <QString>

// The styles of a date stamp, as the locale's formatter writes them.
enum class DateStampStyle { None, Short, Medium, Long, Full };

// The instant in the given date and time styles of the locale (an empty
// locale name means the user's locale), in the local time zone. An empty
// string when the formatter can't be made.
QString dateStamp(DateStampStyle dateStyle, DateStampStyle timeStyle, const QDateTime& when,
                  const QString& localeName = {});
