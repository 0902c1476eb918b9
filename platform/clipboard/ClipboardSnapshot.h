#pragma once

#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardProgram.h"

#include <QStringList>

// What a pasteboard held at one change count, as read by readContents().
struct ClipboardSnapshot {
    // The change count this content belongs to; -1 when nothing was read.
    qint64 changeCount = -1;
    ClipboardContent content;
    // False when reading was cut short: the owner stopped answering, vanished
    // in the middle of a transfer or was replaced. The content then holds the
    // formats that came whole before (none for a copy of a picture whose
    // picture did not come, with no text); a copy replaced before its read
    // began has no content at all.
    bool complete = true;
    // The copy is marked concealed (a concealed marker type among its formats,
    // or the password-manager hint "secret"). Known from the list of formats
    // alone.
    bool concealed = false;
    // Concealed content that was not fetched: the content holds the marker
    // types only.
    bool concealedDataWithheld = false;
    // Types over the size limit, left out of the content.
    QStringList skippedTypes;
    // The content is what this process wrote.
    bool ownContent = false;
    // The program that made the copy; unknown for this process's writes, an
    // emptied clipboard, and where the clipboard can't tell.
    ClipboardProgram owner;

    bool isEmpty() const { return content.isEmpty(); }
};
