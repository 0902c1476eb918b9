#include "platform/rtf/RtfDocumentBuilder.h"

#include <QHash>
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

size_t qHash(const RtfCharFormat& format, size_t seed)
{
    return qHashMulti(seed, format.bold, format.italic, format.underline, format.strikeOut,
                      format.fontSizeHalfPoints, format.fontFamily, format.foreground.isValid(),
                      format.foreground.rgba(), format.background.isValid(),
                      format.background.rgba(), int(format.verticalAlignment));
}

int RtfDocumentBuilder::formatIndex(const RtfCharFormat& format)
{
    const auto found = m_formatIndexes.constFind(format);
    if (found != m_formatIndexes.constEnd())
        return *found;
    const int index = int(m_formats.size());
    m_formats.push_back(format);
    m_formatIndexes.insert(format, index);
    return index;
}

void RtfDocumentBuilder::text(const QString& text, const RtfCharFormat& format)
{
    if (text.isEmpty())
        return;
    m_text.append(text);
    if (m_runs.size() > m_paragraphs.back().firstRun &&
        m_formats[std::size_t(m_runs.back().format)] == format) {
        m_runs.back().length += text.size();
        return;
    }
    m_runs.push_back(Run{text.size(), formatIndex(format)});
}

void RtfDocumentBuilder::paragraphEnd(const RtfParagraphFormat& format)
{
    m_paragraphs.back().format = format;
    m_paragraphs.push_back(Paragraph{m_runs.size(), RtfParagraphFormat{}});
}

void RtfDocumentBuilder::finish(const RtfParagraphFormat& format)
{
    m_paragraphs.back().format = format;
}

void RtfDocumentBuilder::apply(QTextDocument* document) const
{
    // Each distinct format is made once; a format the document has seen
    // keeps its hash, so the document finds it again cheaply.
    std::vector<QTextCharFormat> charFormats;
    charFormats.reserve(m_formats.size());
    for (const RtfCharFormat& format : m_formats)
        charFormats.push_back(charFormat(format));
    QHash<int, QTextBlockFormat> blockFormats;
    const auto blockFormatOf = [&blockFormats](const RtfParagraphFormat& format) {
        auto found = blockFormats.constFind(int(format.alignment));
        if (found == blockFormats.constEnd())
            found = blockFormats.insert(int(format.alignment), blockFormat(format));
        return *found;
    };

    QTextCursor cursor(document);
    // Cleared inside the edit: the layout then sees one new document rather
    // than a change to its first paragraph, and lays it out lazily (what is
    // shown first) instead of the whole text at once.
    cursor.beginEditBlock();
    document->clear();
    qsizetype position = 0;
    for (std::size_t p = 0; p < m_paragraphs.size(); ++p) {
        const Paragraph& paragraph = m_paragraphs[p];
        if (p == 0)
            cursor.setBlockFormat(blockFormatOf(paragraph.format));
        else
            cursor.insertBlock(blockFormatOf(paragraph.format));
        const std::size_t end =
            p + 1 < m_paragraphs.size() ? m_paragraphs[p + 1].firstRun : m_runs.size();
        for (std::size_t r = paragraph.firstRun; r < end; ++r) {
            const Run& run = m_runs[r];
            cursor.insertText(m_text.mid(position, run.length),
                              charFormats[std::size_t(run.format)]);
            position += run.length;
        }
    }
    cursor.endEditBlock();
}
