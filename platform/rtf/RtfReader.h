#pragma once

#include <QByteArray>

#include <memory>

class RtfSink;

// A bounded, single-pass reader of RTF: text, \uN with \ucN fallbacks, \'hh
// and raw 8-bit text in the code page of the document or of the current font,
// the font and colour tables, bold, italic, underline, strike-out, size,
// colours, super- and subscript, alignment, paragraphs and line breaks.
// Everything else (styles, pictures, objects, fields' instructions, headers,
// unknown \* destinations) is skipped. Malformed input never crashes it; a
// document that is not RTF or breaks one of RtfLimits does not read.
class RtfReader {
public:
    explicit RtfReader(RtfSink* sink);
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;
    ~RtfReader();

    // False when the data is not RTF or breaks a limit; the sink may then
    // have received part of the document.
    bool read(const QByteArray& data);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
