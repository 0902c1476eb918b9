#pragma once

// Internal to the RTF reader and writer: the character and paragraph
// properties of the subset we keep, and the limits that bound hostile input.

#include <QColor>
#include <QString>

#include <cstddef>

struct RtfCharFormat {
    enum class VerticalAlignment { Normal, Superscript, Subscript };

    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int fontSizeHalfPoints = 24; // RTF's default size is 12 points
    QString fontFamily;          // empty: the document's default font
    QColor foreground;           // invalid: the default text colour
    QColor background;           // invalid: no background
    VerticalAlignment verticalAlignment = VerticalAlignment::Normal;

    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfParagraphFormat {
    enum class Alignment { Left, Center, Right, Justify };
    Alignment alignment = Alignment::Left;

    bool operator==(const RtfParagraphFormat&) const = default;
};

// Clipboard RTF comes from any program: these bound the work and memory one
// document may cost. A document beyond them does not read.
struct RtfLimits {
    static constexpr std::size_t maxInputBytes = 64 * 1024 * 1024;
    static constexpr int maxGroupDepth = 256;
    static constexpr int maxFonts = 4096;
    static constexpr int maxColors = 4096;
    static constexpr int maxControlWordLength = 32;
};
