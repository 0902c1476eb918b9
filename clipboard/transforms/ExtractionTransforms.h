#pragma once

#include <QString>

// The extraction and statistics transforms of a clip's text.

// The e-mail addresses of the text, lower-cased and sorted, each followed by
// a space and a line feed; duplicates kept.
QString extractedEmailAddresses(const QString& text);
// The word-frequency report: a "word<TAB>count" line per distinct word, then
// the counts of unique words, total words, sentences and characters.
QString wordFrequencyReport(const QString& text);
