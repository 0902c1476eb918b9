#pragma once

#include <QString>

#include <functional>

// The date and time placeholders of a clip's text that a plain-text trigger
// paste fills in: "%M/%d/%yy", "%d/%M/%yy", "h:mm", "HH:mm",
// "%M/%d/%yy HH:mm", "%M/%d/%yy hh:mm", "%yy", "%yyyy", "%M", "%MM", "%d".
// Each is replaced by the current date or time formatted with its own text
// without the "%" signs as a date pattern ("M/d/yy", "h:mm", ...). Longer
// placeholders go first, so "%yyyy" is the four-digit year, never "%yy"
// followed by "yy". Matching is exact and case-sensitive.

// Formats the moment of the paste with a date pattern.
using DatePatternFormatter = std::function<QString(const QString& pattern)>;

QString fillDatePlaceholders(const QString& text, const DatePatternFormatter& format);
