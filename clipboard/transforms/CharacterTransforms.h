#pragma once

#include <QHash>
#include <QString>

// The character clean-up and conversion transforms of a clip's text. A digit
// is one of the ten characters "0123456789" standing as a character of its
// own (a keycap sequence or a digit with a combining mark is not a digit).

// The text written in place of a result that would leave the clip empty.
QString emptyActionNotice();

// Double quotes (U+0022) trimmed from both ends.
QString withoutQuotePrefixes(const QString& text);
// Split at spaces, drop empty pieces, join with the joiner; then the same at
// tabs.
QString joinedWithout(const QString& text, const QString& joiner);
// The text without digits, or the empty notice when only spaces and tabs
// would be left.
QString withoutNumericCharacters(const QString& text);
// Only the digits of the text, or the empty notice when there are none.
QString onlyNumericCharacters(const QString& text);
// The text without digits, an empty result allowed.
QString emojifiedText(const QString& text);
// Every run of ASCII digits spelled out in words by the locale's spell-out
// rules (an empty locale name means the user's locale), as " words ". The
// first occurrence of the run's digits is replaced; a run that does not fit a
// signed 64-bit integer stays as digits.
QString numbersToWords(const QString& text, const QString& localeName = {});
// The flip table of upside-down text: one character to one character.
const QHash<QString, QString>& flipCharacterTable();
QString upsideDownText(const QString& text);
// The characters (grapheme clusters) in reverse order.
QString reversedText(const QString& text);
