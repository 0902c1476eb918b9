#pragma once

#include "store/model/ClipDictionary.h"

#include <QString>
#include <QStringList>

#include <optional>

class ClipboardContent;

// What appending a copy to the newest clip gives.
struct ClipAppendResult {
    // The merged clip: its text and its rich text each extended by a line
    // break and the copy's; none when neither could be joined.
    std::optional<ClipDictionary> dictionary;
    // The merged clip's text (the characters of its rich text when only that
    // was joined), and the number of characters of the joined plain text.
    QString text;
    qsizetype textCharacters = 0;
    // A copy of files is never merged: these are its files' paths, to be put
    // on the clipboard as text instead.
    std::optional<QStringList> filePaths;
};

// Appends a copy to a clip. Only the plain text and the RTF are merged (each
// only when both sides have it); the merged clip loses its HTML and web
// archives, which would no longer match its text. The copy's other
// representations are not kept, nor are its empty ones joined.
ClipAppendResult appendCopyToClip(const ClipDictionary& clip, const ClipboardContent& copy);
