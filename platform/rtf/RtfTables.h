#pragma once

#include "platform/rtf/RtfFormat.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

class RtfTextDecoder;
struct RtfCharProps;

// Internal to the RTF reader: the document's code page and default font,
// and its font and colour tables as read so far, entry by entry, within
// RtfLimits.
class RtfTables {
public:
    explicit RtfTables(RtfTextDecoder& decoder);

    void setDocumentCodePage(int codePage) { m_documentCodePage = codePage; }
    void setDefaultFont(int font) { m_defaultFont = font; }
    // The code page of text in that font (-1: the default font).
    int codePageOf(int font) const;
    // The format with the font's family and the colours the indices stand for.
    RtfCharFormat resolve(const RtfCharProps& props) const;

    // Font table: \fN starts an entry, its name runs to ';'.
    void startFont(int number);
    void setFontCodePage(int codePage);
    void fontTableByte(char byte);
    // Keeps the entry being read, if any.
    void commitFont();
    // Forgets the entry being read, if any.
    void dropFont() { m_fontEntry = -1; }

    // Colour table: components, then ';' ends an entry (one without
    // components is the default colour).
    void startColorTable();
    void setRed(int value);
    void setGreen(int value);
    void setBlue(int value);
    void colorTableByte(char byte);

private:
    struct Font {
        QString family;
        int codePage = 0; // 0: the document's code page
    };

    void commitColor();

    RtfTextDecoder& m_decoder;
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    QVector<QColor> m_colors;

    // Font table entry under construction.
    int m_fontEntry = -1;
    int m_fontEntryCodePage = 0;
    QByteArray m_fontEntryName;
    // Colour table entry under construction.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasComponents = false;
};
