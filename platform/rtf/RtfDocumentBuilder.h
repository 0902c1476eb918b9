#pragma once

#include "platform/rtf/RtfSink.h"

#include <vector>

class QTextDocument;

// Collects what the reader finds and, once the whole document has read,
// puts it into a QTextDocument, so a document that fails half-way leaves the
// target as it was.
class RtfDocumentBuilder : public RtfSink {
public:
    bool wantsFormats() const override { return true; }
    void text(const QString& text, const RtfCharFormat& format) override;
    void paragraphEnd(const RtfParagraphFormat& format) override;
    void finish(const RtfParagraphFormat& format) override;

    // Replaces the document's content.
    void apply(QTextDocument* document) const;

private:
    struct Run {
        QString text;
        RtfCharFormat format;
    };
    struct Paragraph {
        std::vector<Run> runs;
        RtfParagraphFormat format;
    };
    std::vector<Paragraph> m_paragraphs{1};
};
