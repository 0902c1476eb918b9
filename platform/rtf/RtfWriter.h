#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF that other programs read: ASCII only, every
// other character as \uN with a Windows-1252 or "?" fallback, and per run
// the font, size, bold, italic, underline, strike-out, colours and vertical
// alignment; per paragraph the alignment.
class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
};
