#pragma once

#include <QString>

// Text read from RTF in the form two readings of the same document agree
// on: paragraph and line separators are line ends in plain text, and the
// writer leaves out object replacement characters. Shared by the tests and
// the RTF fuzz target.
inline QString comparable(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
