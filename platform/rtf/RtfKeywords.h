#pragma once

// Internal to the RTF reader: the control words it knows, by what they do.

#include <string_view>

enum class RtfKeyword {
    Unknown,
    // Document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Upr,
    Ud,
    Bin,
    // Destinations
    FontTable,
    ColorTable,
    SkipDestination,
    Object,
    Result,
    // Font and colour tables
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    StrikeDouble,
    FontSize,
    Foreground,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    RaiseBy,
    LowerBy,
    Hidden,
    // Paragraphs
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Paragraph,
    Cell,
    Row,
    Line,
    Page,
    Tab,
    // Special characters
    Character,
};

struct RtfKeywordInfo {
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t character = 0; // for RtfKeyword::Character
};

// What a control word does; RtfKeyword::Unknown for a word we don't know.
RtfKeywordInfo rtfKeyword(std::string_view word);
