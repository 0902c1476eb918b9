/*
 * Carries a text as its characters plus optional RTF, and converts between that pair and a
 * QTextDocument. Empty RTF bytes mark a text as plain, which decides the path taken by the
 * conversions.
 */
#include "menus/records/AttributedText.h"

#include "platform/rtf/Rtf.h"

#include <QTextCursor>
#include <QTextDocument>

AttributedText AttributedText::plain(const QString& text)
{
    AttributedText result;
    result.m_string = text;
    return result;
}

std::optional<AttributedText> AttributedText::fromRtf(const QByteArray& rtf)
{
    std::optional<QString> characters = Rtf::plainText(rtf);
    if (!characters)
        return std::nullopt;
    AttributedText result;
    result.m_string = std::move(*characters);
    result.m_rtf = rtf;
    return result;
}

AttributedText AttributedText::fromDocument(const QTextDocument& document)
{
    AttributedText result;
    result.m_string = document.toPlainText();
    result.m_rtf = Rtf::write(document);
    return result;
}

QByteArray AttributedText::toRtf() const
{
    return hasFormatting() ? m_rtf : Rtf::fromPlainText(m_string);
}

void AttributedText::toDocument(QTextDocument* document) const
{
    if (!document)
        return;
    // RTF that cannot be read into the document falls back to the bare characters.
    if (!hasFormatting() || !Rtf::read(m_rtf, document))
        document->setPlainText(m_string);
}

// Formatted text takes a detour through a document, which writes new RTF for the whole; plain text
// is simply joined.
AttributedText AttributedText::appendingPlain(const QString& text) const
{
    if (!hasFormatting())
        return plain(m_string + text);
    QTextDocument document;
    toDocument(&document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // The empty format keeps the added text from taking on that of the character before it.
    cursor.insertText(text, QTextCharFormat());
    AttributedText result = fromDocument(document);
    // The characters stay those of the text read before, whatever the
    // document makes of its paragraph ends.
    result.m_string = m_string + text;
    return result;
}
