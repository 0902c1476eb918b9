#pragma once

// Internal to the RTF reader: what a group of the document is in, as RTF
// nests it. A group starts with a copy of its parent's state; closing it
// brings the parent's back.

#include "platform/rtf/RtfFormat.h"

// Where the text of a group goes.
enum class RtfDestination {
    Text,
    Skip,
    // Skipped, but a \*\ud (inside \upr) or \result (inside \object) group
    // carries the text that readers show.
    SkipRescuable,
    FontTable,
    ColorTable,
};

// Character properties as the document states them; fonts and colours are
// still indices into the tables.
struct RtfCharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int fontSize = 24;
    int font = -1; // -1: the document's default font
    int foreground = 0;
    int background = 0;
    RtfCharFormat::VerticalAlignment verticalAlignment = RtfCharFormat::VerticalAlignment::Normal;

    bool operator==(const RtfCharProps&) const = default;
};

struct RtfGroupState {
    RtfDestination destination = RtfDestination::Text;
    RtfDestination rescued = RtfDestination::Text; // where \ud or \result return to
    RtfCharProps chars;
    RtfParagraphFormat paragraph;
    int unicodeSkip = 1;
    bool starred = false;
    bool groupStart = true;
};
