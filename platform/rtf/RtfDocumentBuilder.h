#pragma once

#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfSink.h"

#include <QHash>
#include <QString>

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
    // The text is kept in one string, cut into runs of one format; a
    // paragraph starts at a run. (A megabyte of RTF holds tens of thousands
    // of runs: one allocation each would cost more than reading them.)
    struct Run {
        qsizetype length = 0;
        int format = 0; // index in m_formats
    };
    struct Paragraph {
        std::size_t firstRun = 0;
        RtfParagraphFormat format;
    };
    int formatIndex(const RtfCharFormat& format);

    QString m_text;
    std::vector<Run> m_runs;
    std::vector<Paragraph> m_paragraphs{1};
    std::vector<RtfCharFormat> m_formats;
    QHash<RtfCharFormat, int> m_formatIndexes;
};

// Equal formats hash alike.
size_t qHash(const RtfCharFormat& format, size_t seed = 0);
