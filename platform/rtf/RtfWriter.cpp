/*
 * Walks the document's blocks and their fragments once and builds the body first, because fonts
 * and colours get their table numbers as runs ask for them. The header with both tables is made
 * afterwards and put in front. Each run is a group of its own, so its formatting ends at the
 * closing brace and nothing has to be switched off. All text, font names included, passes through
 * appendEscaped(), which keeps the output ASCII.
 */
#include "platform/rtf/RtfWriter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace {

// The Windows-1252 byte of a character, or 0 when it has none above ASCII.
unsigned char windows1252Byte(char16_t c)
{
    // In this range Windows-1252 and Unicode agree, so the byte is the character's own number.
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    // Entry i belongs to byte 0x80 + i: U+2019 is at index 18 and gives 0x92. A 0 marks a byte
    // without a character, so the function is meant for characters from 0x80 up; U+0000 would
    // match such a gap.
    static constexpr char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

void appendEscaped(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out.append('\\');
            out.append(char(c));
        } else if (c == '\t') {
            // The space ends the control word; without it a following letter would become part of
            // the word. The same holds for \line below.
            out.append("\\tab ");
        } else if (c == QChar::LineSeparator || c == '\n' || c == '\r' ||
                   c == QChar::ParagraphSeparator) {
            // Every kind of line end inside a run becomes a line break, so it can't split the
            // paragraph.
            out.append("\\line ");
        } else if (c == 0x00A0) {
            out.append("\\~");
        } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter) {
            // Other control characters, and the placeholder Qt puts in the text for an embedded
            // object, have no counterpart here and are left out.
            continue;
        } else if (c < 0x80) {
            out.append(char(c));
        } else {
            // \uN takes a signed 16-bit number; a character outside the BMP
            // goes as its two surrogates.
            out.append("\\u");
            out.append(QByteArray::number(int(int16_t(c))));
            if (const unsigned char fallback = windows1252Byte(c)) {
                out.append("\\'");
                out.append(QByteArray::number(fallback, 16));
            } else {
                out.append('?');
            }
        }
    }
}

QString familyOf(const QTextCharFormat& format, const QString& defaultFamily)
{
    // Only the first family of the list is written; an empty one counts as not set.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return defaultFamily;
}

class Tables {
public:
    int font(const QString& family)
    {
        // Entries are only ever appended, so numbers already written into the body stay valid.
        const int index = int(m_fonts.indexOf(family));
        if (index >= 0)
            return index;
        m_fonts.append(family);
        return int(m_fonts.size() - 1);
    }
    // Index 0 of the colour table is "automatic".
    int color(const QColor& color)
    {
        // Dropping the alpha lets colours that differ only in transparency share an entry. Numbers
        // are one above the list position, so the first colour is 1 and 0 stays free.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const int index = int(m_colors.indexOf(rgb));
        if (index >= 0)
            return index + 1;
        m_colors.append(rgb);
        return int(m_colors.size());
    }

    QByteArray header() const
    {
        QByteArray out = "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            appendEscaped(out, m_fonts.at(i));
            out += ";}";
        }
        // The lone ';' after \colortbl is entry 0, the automatic colour, and makes the numbers
        // from color() fit the table.
        out += "}\n{\\colortbl;";
        for (const QRgb rgb : m_colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        out += "}\n";
        return out;
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colors;
};

QByteArray alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    if (alignment & (Qt::AlignRight))
        return "\\qr";
    // Left, and any alignment without one of the flags above, such as a purely vertical one.
    return "\\ql";
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document)
{
    const QFont defaultFont = document.defaultFont();
    const QString defaultFamily =
        defaultFont.family().isEmpty() ? QStringLiteral("Helvetica") : defaultFont.family();
    // Qt gives -1 as the point size of a font that was sized in pixels.
    const double defaultSize = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : 12.0;

    Tables tables;
    // The default family has to be entered before any run so that it gets number 0, the one \deff0
    // names.
    tables.font(defaultFamily);
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \pard resets the paragraph's properties, so the previous alignment doesn't carry over.
        body += "\\pard" + alignmentWord(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            body += "{\\f" + QByteArray::number(tables.font(familyOf(format, defaultFamily)));
            const double size = format.fontPointSize() > 0 ? format.fontPointSize() : defaultSize;
            // \fs counts half points: 10.5 points become \fs21.
            body += "\\fs" + QByteArray::number(qRound(size * 2));
            // RTF's \b is only on or off, so DemiBold and heavier weights all become bold.
            if (format.fontWeight() > QFont::Medium)
                body += "\\b";
            if (format.fontItalic())
                body += "\\i";
            if (format.fontUnderline())
                body += "\\ul";
            if (format.fontStrikeOut())
                body += "\\strike";
            if (format.hasProperty(QTextFormat::ForegroundBrush) &&
                format.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(tables.color(format.foreground().color()));
            if (format.hasProperty(QTextFormat::BackgroundBrush) &&
                format.background().style() != Qt::NoBrush)
                body +=
                    "\\highlight" + QByteArray::number(tables.color(format.background().color()));
            if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                body += "\\super";
            else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
                body += "\\sub";
            // Ends the last control word. Readers swallow this one space, so spaces at the start
            // of the text survive.
            body += ' ';
            appendEscaped(body, fragment.text());
            body += '}';
        }
        // The last paragraph gets no mark, since \par there would make readers see an empty
        // paragraph after it.
        if (block.next().isValid())
            body += "\\par\n";
    }
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.header() + body + "}\n";
}
