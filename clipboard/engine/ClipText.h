#pragma once

#include "store/model/ClipDictionary.h"

#include <QString>

#include <optional>

// The text of a clip data dictionary, as a plain-text paste writes it: the
// plain-text representation; else the characters of its rich text (never the
// RTF source); else those of its HTML (never the markup); else its file URLs,
// one per line, with their percent escapes decoded. The branch goes by the
// keys alone: a plain-text representation or HTML that is not UTF-8, rich
// text that does not read, or file URLs that give no URL leave the clip
// without text.
std::optional<QString> clipPlainText(const ClipDictionary& dictionary);

// The number of characters (grapheme clusters) of a clip's text, 0 when it
// has none.
qsizetype clipTextCharacterCount(const ClipDictionary& dictionary);
