/*
 * Turns a clip's stored representations into one string, taking the first key present in a fixed
 * order, and derives the character count from that same string, so the two follow the same rules.
 */
#include "clipboard/engine/ClipText.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"
#include "store/model/Clip.h"

#include <QStringList>
#include <QUrl>

std::optional<QString> clipPlainText(const ClipDictionary& dictionary)
{
    if (const auto text = dictionary.constFind(ClipboardType::String);
        text != dictionary.constEnd()) {
        // Checked first because fromUtf8() doesn't fail on bad bytes: it would put replacement
        // characters into the text.
        if (!isValidUtf8(*text))
            return std::nullopt;
        return QString::fromUtf8(*text);
    }
    if (const auto rtf = dictionary.constFind(ClipboardType::RTF); rtf != dictionary.constEnd())
        return Rtf::plainText(*rtf);
    if (const auto html = dictionary.constFind(ClipboardType::HTML);
        html != dictionary.constEnd()) {
        if (!isValidUtf8(*html))
            return std::nullopt;
        return Clip::plainTextOfHtml(*html);
    }
    if (const auto files = dictionary.constFind(ClipboardType::FileURL);
        files != dictionary.constEnd()) {
        const QList<QUrl> urls = fileUrlsFromClipboardData(*files);
        if (urls.isEmpty())
            return std::nullopt;
        QStringList lines;
        for (const QUrl& url : urls)
            lines.append(QUrl::fromPercentEncoding(url.toEncoded()));
        return lines.join(u'\n');
    }
    return std::nullopt;
}

qsizetype clipTextCharacterCount(const ClipDictionary& dictionary)
{
    const std::optional<QString> text = clipPlainText(dictionary);
    // An empty text also counts 0, so the count alone can't tell it from no text.
    return text ? characterCount(*text) : 0;
}
