/*
 * Joins a new copy to an existing clip and hands everything back in a ClipAppendResult, touching
 * neither the clipboard nor the clip passed in. Files are looked at first and end the work.
 * Otherwise plain text and RTF are joined independently of each other, in a private copy of the
 * clip, which is returned only when at least one of them was joined.
 */
#include "clipboard/engine/ClipAppend.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <array>

namespace {

// Representations a merged clip drops.
constexpr std::array<QLatin1StringView, 5> kDroppedTypes{
    ClipboardType::LegacyRTF, ClipboardType::HTML, ClipboardType::WebArchive,
    ClipboardType::LegacyHTML, ClipboardType::LegacyWebArchive};

// Bytes that are not valid UTF-8 count as no text at all, so the join is left out rather than made
// with replacement characters.
std::optional<QString> utf8(const ClipDictionary& dictionary, QLatin1StringView type)
{
    const auto entry = dictionary.constFind(type);
    if (entry == dictionary.constEnd() || !isValidUtf8(*entry))
        return std::nullopt;
    return QString::fromUtf8(*entry);
}

// The clip's RTF followed by a paragraph break and the copy's; none unless
// both read.
std::optional<QByteArray> joinedRtf(const QByteArray& clipRtf, const QByteArray& copyRtf)
{
    // Both sides are parsed and written out anew: RTF data is a closed group with its own font and
    // colour tables, so two of them cannot be joined byte by byte.
    QTextDocument appended;
    if (!Rtf::read(copyRtf, &appended))
        return std::nullopt;
    QTextDocument joined;
    if (!Rtf::read(clipRtf, &joined))
        return std::nullopt;
    QTextCursor cursor(&joined);
    cursor.movePosition(QTextCursor::End);
    // Without the new block the copy's first paragraph would run on in the clip's last line.
    cursor.insertBlock();
    cursor.insertFragment(QTextDocumentFragment(&appended));
    return Rtf::write(joined);
}

} // namespace

ClipAppendResult appendCopyToClip(const ClipDictionary& clip, const ClipboardContent& appended)
{
    // A format its owner sent no bytes for is not there to join.
    const ClipboardContent copy = appended.withoutEmptyFormats();
    ClipAppendResult result;
    if (const std::optional<QByteArray> files = copy.data(ClipboardType::FileURL)) {
        const QList<QUrl> urls = fileUrlsFromClipboardData(*files);
        // File data that yields no URL ends here too, with neither paths nor a dictionary in the
        // result; text in the same copy is not tried.
        if (urls.isEmpty())
            return result;
        QStringList paths;
        for (const QUrl& url : urls)
            paths.append(url.isLocalFile() ? url.toLocalFile() : url.path());
        result.filePaths = paths;
        return result;
    }

    ClipDictionary merged = clip;
    bool textJoined = false;
    const std::optional<QString> newText = copy.string(ClipboardType::String);
    const std::optional<QString> oldText = utf8(clip, ClipboardType::String);
    if (newText && oldText) {
        // A line break as text on this system ends lines: a carriage return
        // pasted into a terminal runs each line as a command of its own.
        result.text = *oldText + u'\n' + *newText;
        merged.insert(ClipboardType::String, result.text.toUtf8());
        result.textCharacters = characterCount(result.text);
        textJoined = true;
    }

    bool rtfJoined = false;
    const std::optional<QByteArray> newRtf = copy.data(ClipboardType::RTF);
    const auto oldRtf = clip.constFind(ClipboardType::RTF);
    if (newRtf && oldRtf != clip.constEnd()) {
        if (const std::optional<QByteArray> rtf = joinedRtf(*oldRtf, *newRtf)) {
            merged.insert(ClipboardType::RTF, *rtf);
            rtfJoined = true;
        }
    }

    if (!textJoined && !rtfJoined)
        return result;
    for (QLatin1StringView type : kDroppedTypes)
        merged.remove(type);
    // With only the RTF joined, the text is read back from it, empty if that fails, and
    // textCharacters stays 0.
    if (!textJoined)
        result.text = Rtf::plainText(merged.value(ClipboardType::RTF)).value_or(QString());
    result.dictionary = merged;
    return result;
}
