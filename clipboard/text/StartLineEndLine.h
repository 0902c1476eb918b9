#pragma once

#include <QString>

// What the start-of-line/end-of-line tool does to a text: adds a start and an
// end text to every non-empty line, or removes them from the lines that carry
// them. Lines are split at every newline character; each result line is
// followed by one line feed.
enum class LineEditMode { Add, Delete };

QString startLineEndLineResult(const QString& text, const QString& start, const QString& end,
                               LineEditMode mode);
