#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// A text with its character formatting, as a clip holds it: what the clip
// manager shows and edits and the clip browser shows. A plain text carries no
// formatting; a text read from RTF keeps the RTF it came from, so its
// formatting costs nothing until the text is put into a document. Copies are
// cheap (the string and the bytes are shared).
class AttributedText {
public:
    AttributedText() = default;

    static AttributedText plain(const QString& text);
    // The text of RTF data, read by the bounded reader; none when it does not
    // read (not RTF, or beyond the reader's limits).
    static std::optional<AttributedText> fromRtf(const QByteArray& rtf);
    // The document's text with its formatting.
    static AttributedText fromDocument(const QTextDocument& document);

    // The characters.
    const QString& string() const { return m_string; }
    bool isEmpty() const { return m_string.isEmpty(); }
    bool hasFormatting() const { return !m_rtf.isEmpty(); }
    // The formatted source; empty for a plain text.
    const QByteArray& rtf() const { return m_rtf; }
    // The text as RTF, a plain one given RTF's default formatting.
    QByteArray toRtf() const;
    // Replaces the document's content with the text and its formatting.
    void toDocument(QTextDocument* document) const;
    // This text followed by a text without formatting.
    AttributedText appendingPlain(const QString& text) const;

    // The same characters with the same formatting.
    bool operator==(const AttributedText& other) const = default;

private:
    QString m_string;
    QByteArray m_rtf;
};
