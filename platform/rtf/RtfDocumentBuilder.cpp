#include "platform/rtf/RtfDocumentBuilder.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextCharFormat charFormat(const RtfCharFormat& format)
{
    QTextCharFormat result;
    if (format.bold)
        result.setFontWeight(QFont::Bold);
    if (format.italic)
        result.setFontItalic(true);
    if (format.underline)
        result.setFontUnderline(true);
    if (format.strikeOut)
        result.setFontStrikeOut(true);
    result.setFontPointSize(format.fontSizeHalfPoints / 2.0);
    if (!format.fontFamily.isEmpty()) {
        result.setFontFamilies(QStringList{format.fontFamily});
        // The same family as a plain string: the document's format table
        // hashes strings but not string lists, so without it every format
        // that differs only in its font lands in one bucket, and a document
        // with thousands of fonts takes a linear search per font change.
        result.setProperty(QTextFormat::FontFamily, format.fontFamily);
    }
    if (format.foreground.isValid())
        result.setForeground(format.foreground);
    if (format.background.isValid())
        result.setBackground(format.background);
    switch (format.verticalAlignment) {
    case RtfCharFormat::VerticalAlignment::Superscript:
        result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case RtfCharFormat::VerticalAlignment::Subscript:
        result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case RtfCharFormat::VerticalAlignment::Normal:
        break;
    }
    return result;
}

QTextBlockFormat blockFormat(const RtfParagraphFormat& format)
{
    QTextBlockFormat result;
    switch (format.alignment) {
    case RtfParagraphFormat::Alignment::Left:
        result.setAlignment(Qt::AlignLeft);
        break;
    case RtfParagraphFormat::Alignment::Center:
        result.setAlignment(Qt::AlignHCenter);
        break;
    case RtfParagraphFormat::Alignment::Right:
        result.setAlignment(Qt::AlignRight);
        break;
    case RtfParagraphFormat::Alignment::Justify:
        result.setAlignment(Qt::AlignJustify);
        break;
    }
    return result;
}

} // namespace

void RtfDocumentBuilder::text(const QString& text, const RtfCharFormat& format)
{
    std::vector<Run>& runs = m_paragraphs.back().runs;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text.append(text);
    else
        runs.push_back(Run{text, format});
}

void RtfDocumentBuilder::paragraphEnd(const RtfParagraphFormat& format)
{
    m_paragraphs.back().format = format;
    m_paragraphs.emplace_back();
}

void RtfDocumentBuilder::finish(const RtfParagraphFormat& format)
{
    m_paragraphs.back().format = format;
}

void RtfDocumentBuilder::apply(QTextDocument* document) const
{
    QTextCursor cursor(document);
    // Cleared inside the edit: the layout then sees one new document rather
    // than a change to its first paragraph, and lays it out lazily (what is
    // shown first) instead of the whole text at once.
    cursor.beginEditBlock();
    document->clear();
    bool first = true;
    for (const Paragraph& paragraph : m_paragraphs) {
        if (first)
            cursor.setBlockFormat(blockFormat(paragraph.format));
        else
            cursor.insertBlock(blockFormat(paragraph.format));
        first = false;
        for (const Run& run : paragraph.runs)
            cursor.insertText(run.text, charFormat(run.format));
    }
    cursor.endEditBlock();
}
