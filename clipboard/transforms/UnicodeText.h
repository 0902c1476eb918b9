#pragma once

#include <QList>
#include <QString>

// Unicode building blocks shared by the text transforms. A "character" here is
// an extended grapheme cluster and case mappings are the full, locale-
// independent ones (so "ß" upper-cases to "SS"); both come from ICU.

// Offsets (in UTF-16 units) of every grapheme-cluster boundary of the text,
// starting with 0 and ending with text.size(); an empty text gives {0}.
QList<qsizetype> graphemeBoundaries(const QString& text);
qsizetype graphemeCount(const QString& text);

// Offsets of every sentence boundary (Unicode sentence rules), 0 and
// text.size() included.
QList<qsizetype> sentenceBoundaries(const QString& text);

QString fullUpperCase(const QString& text);
QString fullLowerCase(const QString& text);
// The first code point title-cased (full mapping, "ß" gives "Ss"), the rest
// lower-cased.
QString capitalizedWord(const QString& word);

QString canonicalComposition(const QString& text);

// Compares by Unicode scalar value (not by UTF-16 unit, which orders
// supplementary characters before U+E000..U+FFFF).
int compareByScalars(const QString& a, const QString& b);
// The comparison of plain platform strings: scalar order after canonical
// normalisation.
bool plainStringLess(const QString& a, const QString& b);

// True for the characters of the platform's newline set: U+000A to U+000D,
// U+0085, U+2028 and U+2029.
constexpr bool isNewlineCharacter(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
