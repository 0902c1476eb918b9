#pragma once

#include <QString>

#include <ostream>

// One case of a text function for a table of cases: the text that goes in
// and the text that must come out, as UTF-8 literals so that the table reads
// as the texts it holds.
struct TextCase {
    const char* input;
    const char* expected;
};

// A UTF-8 literal as a QString.
inline QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A failing case is named by its texts.
inline void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << '"' << textCase.input << "\" -> \"" << textCase.expected << '"';
}
