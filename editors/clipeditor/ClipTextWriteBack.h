#pragma once

#include "menus/records/AttributedText.h"
#include "store/model/ClipDictionary.h"

#include <QString>

#include <optional>

class QTextDocument;

// How the clip editors read a clip's text and write an edited text back into
// its data dictionary.
namespace ClipTextWriteBack {

// Entries larger than this are not opened for editing.
inline constexpr qsizetype kMaxEditableBytes = 8 * 1024 * 1024;

// The text a clip editor shows, and whether it may be written back.
struct Loaded {
    // The rich text of the RTF entry, when there is one and it reads.
    std::optional<AttributedText> rich;
    // The plain-text entry's characters, when there is one.
    std::optional<QString> plain;
    // Why the text is not editable; empty when it is.
    QString problem;
    // The clip's text is too large to edit here: plain holds its start, to
    // be shown read-only (EditableText).
    bool part = false;
    bool editable() const { return problem.isEmpty(); }
};
// With readRich false the RTF entry is left unread (rich stays empty).
Loaded load(const ClipDictionary& dictionary, bool readRich = true);

// The dictionary with the edited text in place of the old one: the RTF
// entries take the text in the formatting of their first character, the
// plain-text entries take it in their encoding, and the other
// representations of the old text (HTML, RTFD, web archives, tab-separated
// text) are dropped, so that no program pastes the old text. Pictures, files
// and the other entries stay as they are; each is named on the console with
// otherKeyLine. Nothing when the dictionary holds no text entry or one does
// not read; problem then says why.
std::optional<ClipDictionary> edited(const ClipDictionary& dictionary, const QString& text,
                                     const char* otherKeyLine, QString* problem = nullptr);

// The RTF with its characters replaced by the text, in the formatting of
// its first character; nothing when the RTF does not read.
std::optional<QByteArray> replacedRtfText(const QByteArray& rtf, const QString& text);

// The document's characters as the user sees them (paragraph and line ends
// as "\n", non-breaking spaces kept).
QString plainString(const QTextDocument& document);

} // namespace ClipTextWriteBack
