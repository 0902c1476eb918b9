#pragma once

#include <QString>

// The clips a numbered paste asks for, read from the digits, "-" and "."
// typed while Control was held: "3" (clip 3 of History), "1.2" (clip 2 of
// clip set 1), "2-5" or "1.2-4" (a range, inclusive).
struct NumberedPasteRequest {
    // A "-" was typed: the multiple-paste queue is emptied whether or not
    // the rest reads.
    bool isRange = false;
    // The text makes a request.
    bool valid = false;
    // 0 is History; n >= 1 the n-th other clip set; -1 when the set part
    // does not read as a number (it names no set).
    qint64 set = 0;
    qint64 first = 0;
    qint64 last = 0;

    static NumberedPasteRequest parse(const QString& text);
};
