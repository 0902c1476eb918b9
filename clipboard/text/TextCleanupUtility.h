#pragma once

#include <QString>

// Turns text copied from mail messages, web pages or hard-wrapped documents
// into flowing paragraphs. Only literal, case-sensitive find-and-replace
// passes in a fixed order: no HTML parser and no regular expression, so the
// result is predictable for any input.
class TextCleanupUtility {
public:
    // Simple HTML markup and character references turned into plain text,
    // quote prefixes and quoted-printable leftovers removed, the lines of each
    // paragraph joined, paragraph breaks and "-" / "*" list lines kept.
    static QString cleanAndUnwrapText(const QString& text);
    // The HTML step alone, in place: a fixed list of tags removed or turned
    // into line breaks, a fixed list of character references decoded.
    static void interpretHtml(QString& text);
};

// One replacement pass: every non-overlapping occurrence of the pattern,
// scanning from the start, replaced. Both strings are UTF-8. Answers how many
// occurrences were replaced.
qsizetype replaceInMutableString(QString& target, const char* pattern, const char* replacement);
