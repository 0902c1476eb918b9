#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct UConverter;

// Turns the 8-bit text of an RTF document (raw bytes and \'hh escapes) into
// Unicode by the Windows or Mac code page in force. One decoder serves one
// parse; it is not shared between threads.
class RtfTextDecoder {
public:
    // The code page that stands for the Symbol font's own encoding.
    static constexpr int symbolCodePage = -2;

    RtfTextDecoder() = default;
    RtfTextDecoder(const RtfTextDecoder&) = delete;
    RtfTextDecoder& operator=(const RtfTextDecoder&) = delete;
    ~RtfTextDecoder();

    QString decode(const QByteArray& bytes, int codePage);
    // As decode(), but text all in ASCII, in a code page that keeps ASCII as
    // it is, is taken as it stands: the common case needs no converter.
    QString decodeText(const QByteArray& bytes, int codePage);

    // The code page of a font's \fcharset; 0 when the charset says "the
    // document's own".
    static int codePageForCharset(int charset);

private:
    UConverter* converter(int codePage);
    static QString decodeSymbol(const QByteArray& bytes);

    QHash<int, UConverter*> m_converters; // a null entry: no converter for it
};
