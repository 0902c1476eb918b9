#pragma once

// Text helpers that count "characters" as users see them: grapheme clusters
// (an emoji with its skin tone or joiners, a letter with its combining marks,
// a flag, CR LF) count as one.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The number of grapheme clusters of text.
qsizetype characterCount(QStringView text);

// The first / last count grapheme clusters of text (all of it when it is
// shorter; nothing for a count of 0 or less).
QString leadingCharacters(QStringView text, qsizetype count);
QString trailingCharacters(QStringView text, qsizetype count);

// Shortens a long text while keeping both ends: a text of at most maximum
// characters comes back unchanged; a longer one becomes its first
// (maximum / 3) * 2 + 1 characters, "..." and its last maximum / 3 + 1
// characters (integer division). The result may be up to five characters
// longer than maximum, and for a text only slightly longer than maximum the
// two ends may overlap ("abcd" with a maximum of 3 gives "abc...cd").
QString truncatingMiddle(const QString& text, qsizetype maximum);

// The text on one line, as a menu row shows it: every line break (CR, LF,
// CR LF, U+2028, U+2029) and every tab reads as one blank.
QString singleLine(QString text);

// Whether two texts are canonically equivalent: equal once both are in
// Unicode normalisation form C ("é" as one code point or as "e" and a
// combining accent compare equal).
bool canonicallyEqual(const QString& a, const QString& b);

// The text of UTF-8 bytes; nothing when they are not valid UTF-8 (or there
// are no bytes).
std::optional<QString> utf8Text(const QByteArray& bytes);
std::optional<QString> utf8Text(const std::optional<QByteArray>& bytes);
