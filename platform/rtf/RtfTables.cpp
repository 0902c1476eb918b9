/*
 * Font and colour entries are gathered piece by piece in pending members and move into the tables
 * when a ';' byte arrives. Font names stay raw bytes until then, because the code page that
 * decodes them can be set after the entry has started. resolve() and codePageOf() read only
 * committed entries, so an entry still open has no effect on them.
 */
#include "platform/rtf/RtfTables.h"

#include "platform/rtf/RtfGroupState.h"
#include "platform/rtf/RtfTextDecoder.h"

RtfTables::RtfTables(RtfTextDecoder& decoder) : m_decoder(decoder) {}

int RtfTables::codePageOf(int font) const
{
    // A negative number means no font was chosen. A font missing from the table, or one with code
    // page 0, falls through to the document's code page.
    const auto found = m_fonts.constFind(font >= 0 ? font : m_defaultFont);
    if (found != m_fonts.constEnd() && found->codePage != 0)
        return found->codePage;
    return m_documentCodePage;
}

RtfCharFormat RtfTables::resolve(const RtfCharProps& props) const
{
    RtfCharFormat format;
    format.bold = props.bold;
    format.italic = props.italic;
    format.underline = props.underline;
    format.strikeOut = props.strikeOut;
    format.fontSizeHalfPoints = props.fontSize;
    format.verticalAlignment = props.verticalAlignment;
    const auto found = m_fonts.constFind(props.font >= 0 ? props.font : m_defaultFont);
    if (found != m_fonts.constEnd())
        format.fontFamily = found->family;
    // Index 0 and indices outside the table leave the format's own default. With three colours,
    // only 1 and 2 are looked up.
    if (props.foreground > 0 && props.foreground < m_colors.size())
        format.foreground = m_colors.at(props.foreground);
    if (props.background > 0 && props.background < m_colors.size())
        format.background = m_colors.at(props.background);
    return format;
}

void RtfTables::startFont(int number)
{
    // An entry that was not closed by ';' before the next one starts is kept here, not lost.
    commitFont();
    m_fontEntry = number;
    m_fontEntryCodePage = 0;
    m_fontEntryName.clear();
}

void RtfTables::setFontCodePage(int codePage)
{
    m_fontEntryCodePage = codePage;
}

void RtfTables::fontTableByte(char byte)
{
    if (byte == ';')
        commitFont();
    else if (m_fontEntry >= 0)
        m_fontEntryName.append(byte);
}

void RtfTables::commitFont()
{
    if (m_fontEntry < 0)
        return;
    // At the limit a new number is dropped, but a known one can still be replaced since the table
    // doesn't grow.
    if (m_fonts.size() < RtfLimits::maxFonts || m_fonts.contains(m_fontEntry)) {
        const int codePage = m_fontEntryCodePage != 0 ? m_fontEntryCodePage : m_documentCodePage;
        Font font;
        font.family = m_decoder.decode(m_fontEntryName.trimmed(), codePage).trimmed();
        // Stores the 0 and not the code page used for the name, so text in this font follows a
        // document code page set later.
        font.codePage = m_fontEntryCodePage;
        m_fonts.insert(m_fontEntry, font);
    }
    m_fontEntry = -1;
    m_fontEntryName.clear();
}

void RtfTables::startColorTable()
{
    m_colors.clear();
    m_red = m_green = m_blue = 0;
    m_colorHasComponents = false;
}

void RtfTables::setRed(int value)
{
    m_red = value;
    m_colorHasComponents = true;
}

void RtfTables::setGreen(int value)
{
    m_green = value;
    m_colorHasComponents = true;
}

void RtfTables::setBlue(int value)
{
    m_blue = value;
    m_colorHasComponents = true;
}

void RtfTables::colorTableByte(char byte)
{
    if (byte == ';')
        commitColor();
}

void RtfTables::commitColor()
{
    // An entry without components still takes a place, as an invalid QColor, so the indices after
    // it stay right: ";\red255;" puts red at index 1.
    if (m_colors.size() < RtfLimits::maxColors)
        m_colors.append(m_colorHasComponents ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorHasComponents = false;
}
