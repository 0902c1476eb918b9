/*
 * Connects callers that deal in strings, bytes and QTextDocument to the RTF reader and writer.
 * Reading runs an RtfReader into a sink that collects everything first, and what it collected is
 * used only when read() succeeds, so a failure yields no partial text. Writing goes through
 * RtfWriter, with plain text first placed in a temporary QTextDocument.
 */
#include "platform/rtf/Rtf.h"

#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfSink.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextDocument>

namespace {

class PlainTextSink : public RtfSink {
public:
    bool wantsFormats() const override { return false; }
    void text(const QString& text, const RtfCharFormat&) override { m_text.append(text); }
    void paragraphEnd(const RtfParagraphFormat&) override { m_text.append(QLatin1Char('\n')); }
    // Text after the last \par gets no newline: a\par b gives "a\nb".
    void finish(const RtfParagraphFormat&) override {}

    QString result()
    {
        m_text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        // A \uN surrogate without its partner is no character.
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c.isHighSurrogate() && i + 1 < m_text.size() && m_text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                m_text[i] = QChar::ReplacementCharacter;
        }
        // Gives m_text away, so result() is called once per sink, after the read.
        return std::move(m_text);
    }

private:
    QString m_text;
};

} // namespace

std::optional<QString> Rtf::plainText(const QByteArray& rtf)
{
    PlainTextSink sink;
    RtfReader reader(&sink);
    if (!reader.read(rtf))
        return std::nullopt;
    return sink.result();
}

bool Rtf::read(const QByteArray& rtf, QTextDocument* document)
{
    RtfDocumentBuilder builder;
    RtfReader reader(&builder);
    if (!document || !reader.read(rtf))
        return false;
    // By now the builder holds the whole document, so the target changes only after a complete
    // read.
    builder.apply(document);
    return true;
}

QByteArray Rtf::write(const QTextDocument& document)
{
    return RtfWriter::write(document);
}

QByteArray Rtf::fromPlainText(const QString& text)
{
    QTextDocument document;
    // Text without attributes has RTF's own default size, not the screen's.
    QFont font = document.defaultFont();
    font.setPointSize(12);
    document.setDefaultFont(font);
    document.setPlainText(text);
    return RtfWriter::write(document);
}
