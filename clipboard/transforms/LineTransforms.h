#pragma once

#include <QString>

// The line transforms of a clip's text. They split lines by three different
// rules on purpose: sorting at line feeds only, duplicate removal at every
// line-break character (CR LF counting as one), empty-line removal at each
// newline character on its own.

enum class SortOrder { Ascending, Descending };

// Lines (split at U+000A only) in the order of a file browser: letter case
// ignored, runs of digits by numeric value, the locale's collation; stable.
// An empty locale name means the user's locale.
QString sortedLines(const QString& text, SortOrder order, const QString& localeName = {});
QString withoutDuplicateLines(const QString& text);
QString withoutEmptyLines(const QString& text);
// Sentence by sentence: spaces and tabs trimmed, then a leading number
// ("12", "3.", "4)", "5.)") and the white space after it removed.
QString withoutLineNumbers(const QString& text);
// Every word prefixed with "#" (three passes: lines, tabs, spaces).
QString hashTaggedWords(const QString& text);
