#pragma once

#include "platform/rtf/RtfFormat.h"

#include <QString>

// Receives what the reader finds, in document order: runs of text with one
// character format, and the ends of paragraphs. A line break inside a
// paragraph arrives as the text U+2028.
class RtfSink {
public:
    virtual ~RtfSink() = default;
    // False when only the characters matter; the reader then skips resolving
    // fonts and colours.
    virtual bool wantsFormats() const = 0;
    virtual void text(const QString& text, const RtfCharFormat& format) = 0;
    virtual void paragraphEnd(const RtfParagraphFormat& format) = 0;
    // The document ended; the last paragraph (without a paragraph mark) has
    // this format.
    virtual void finish(const RtfParagraphFormat& format) = 0;
};
