#pragma once

#include <QByteArray>
#include <QString>

// The text of a CSV file and how its bytes encode it. UTF-8 (with or without
// a byte-order mark) and UTF-16 with a byte-order mark are decoded so that
// encoding the text again gives back the very same bytes; anything else is
// shown as Latin-1 and can only be read.
struct CSVText {
    enum class Encoding { utf8, utf16LE, utf16BE, other };

    QString text;
    Encoding encoding = Encoding::utf8;
    bool byteOrderMark = false;

    bool canBeWritten() const { return encoding != Encoding::other; }
};

CSVText decodeCSVText(const QByteArray& bytes);
// The file's bytes for the text, in its own encoding; empty for a text that
// can only be read.
QByteArray encodeCSVText(const CSVText& text);
