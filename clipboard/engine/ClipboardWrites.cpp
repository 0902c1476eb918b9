#include "clipboard/engine/ClipboardWrites.h"

#include "clipboard/engine/ClipText.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/clipboard/ClipboardContent.h"

#include <array>

PasteboardContent contentOfClip(const ClipDictionary& dictionary)
{
    static constexpr std::array<QLatin1StringView, 9> kPreferredOrder{
        PasteboardType::String, PasteboardType::RTF,  PasteboardType::HTML,
        PasteboardType::PNG,    PasteboardType::TIFF, PasteboardType::PDF,
        PasteboardType::SVG,    PasteboardType::URL,  PasteboardType::FileURL};
    PasteboardContent content;
    for (QLatin1StringView type : kPreferredOrder) {
        const auto entry = dictionary.constFind(type);
        if (entry != dictionary.constEnd())
            content.setData(entry.key(), entry.value());
    }
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
        if (!content.hasType(entry.key()))
            content.setData(entry.key(), entry.value());
    }
    return content;
}

qint64 writeFullClip(Pasteboard& pasteboard, const ClipDictionary& dictionary)
{
    return pasteboard.writeContent(contentOfClip(dictionary));
}

std::optional<qint64> writePlainTextOfClip(Pasteboard& pasteboard, const ClipDictionary& dictionary)
{
    const std::optional<QString> text = clipPlainText(dictionary);
    if (!text)
        return std::nullopt;
    return writeText(pasteboard, *text);
}

qint64 writeText(Pasteboard& pasteboard, const QString& text)
{
    PasteboardContent content;
    content.setString(PasteboardType::String, text);
    return pasteboard.writeContent(content);
}
