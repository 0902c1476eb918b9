/*
 * Turns a clip or a bare text into one ClipboardContent and hands it over in a single
 * writeContent() call, whose change count goes back to the caller; Clipboard::adoptChangeCount()
 * takes such a count to keep the write from becoming a clip.
 */
#include "clipboard/engine/ClipboardWrites.h"

#include "clipboard/engine/ClipText.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/SystemClipboard.h"

#include <array>

ClipboardContent contentOfClip(const ClipDictionary& dictionary)
{
    static constexpr std::array<QLatin1StringView, 9> kPreferredOrder{
        ClipboardType::String, ClipboardType::RTF,  ClipboardType::HTML,
        ClipboardType::PNG,    ClipboardType::TIFF, ClipboardType::PDF,
        ClipboardType::Svg,    ClipboardType::URL,  ClipboardType::FileURL};
    ClipboardContent content;
    // Types the clip lacks are skipped, so one with PNG and HTML gives HTML, then PNG.
    for (QLatin1StringView type : kPreferredOrder) {
        const auto entry = dictionary.constFind(type);
        if (entry != dictionary.constEnd())
            content.setData(entry.key(), entry.value());
    }
    // Adds the types outside the preferred list; the hasType() test passes over those already
    // placed.
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
        if (!content.hasType(entry.key()))
            content.setData(entry.key(), entry.value());
    }
    return content;
}

qint64 writeFullClip(SystemClipboard& systemClipboard, const ClipDictionary& dictionary)
{
    return systemClipboard.writeContent(contentOfClip(dictionary));
}

std::optional<qint64> writePlainTextOfClip(SystemClipboard& systemClipboard,
                                           const ClipDictionary& dictionary)
{
    const std::optional<QString> text = clipPlainText(dictionary);
    // Tests for presence, not length: an empty but present text would still replace the
    // clipboard's content.
    if (!text)
        return std::nullopt;
    return writeText(systemClipboard, *text);
}

qint64 writeText(SystemClipboard& systemClipboard, const QString& text)
{
    ClipboardContent content;
    content.setString(ClipboardType::String, text);
    return systemClipboard.writeContent(content);
}
