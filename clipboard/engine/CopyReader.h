#pragma once

#include "foundation/vocabulary/ClipConstant.h"
#include "store/model/ClipDictionary.h"

#include <QString>

#include <optional>

class ClipboardContent;

// What a copy becomes: its representations under their type identifiers, the
// kind of clip it makes and the title taken from its text or link.
struct CapturedCopy {
    ClipDictionary dictionary;
    ClipConstant kind = ClipConstant::Unknown;
    QString title;
};

// The longest title taken whole; a longer text keeps one character more.
inline constexpr qsizetype kTitleCharacterLimit = 2000;

// Reads one copy of the clipboard. The desktop's clipboard holds one item per
// copy, so every representation of the copy (all files of a multi-file copy
// among them) lands in the dictionary. The kind is chosen from the supported
// types first and then refined from the text: one link alone makes a "URL"
// clip; SVG source, or a text or file ending in ".svg", an "SVG" clip; the
// address of a ".pdf" or ".csv" file (with its name as the text) a "Pdf" or
// "CSV" clip, while a mere text ending in ".pdf" or ".csv" stays a "Text"
// clip. PDF data makes a "Pdf" clip by its type. A copy whose text comes
// only as RTF or HTML makes a "Text" clip titled with the characters of that
// rich text.
//
// A format that holds no bytes counts as absent (owners offer some they send
// nothing for): the copy is what its other formats make it, and the empty
// ones are not kept. A copy whose text is blank and carries no rich text, or
// whose text is not UTF-8, gives an empty dictionary and no title.
CapturedCopy readCopy(const ClipboardContent& content);

// The kind the supported types of a copy give before its text is looked at.
ClipConstant kindOfTypes(const ClipboardContent& content);

// The characters of the copy's rich text: of its RTF when that reads, else
// of its HTML when that reads; none when neither does.
std::optional<QString> richTextOf(const ClipboardContent& content);

// Whether the copy carries rich text with characters (richTextOf() is not
// empty).
bool hasRichText(const ClipboardContent& content);
