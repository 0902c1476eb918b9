#include "clipboard/engine/CopyReader.h"

#include "clipboard/engine/CaptureTypes.h"
#include "foundation/utilities/LinkDetector.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"
#include "store/model/Clip.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <cstdio>

namespace {

// How much of an ".svg" file is read to see that it is text.
constexpr qint64 kSvgProbeBytes = 64 * 1024;

// The characters at each end of a text that decide its kind (an SVG opens
// with "<svg" and ends with "</svg>", a file name ends with ".pdf"), with
// room for a character that lowers to two.
constexpr qsizetype kEndCharacters = 16;

bool endsWithSvg(const QString& text)
{
    return text.toLower().endsWith(u".svg");
}

// Whether the file reads as text. Only regular files are opened, so a copied
// pipe or device never blocks the capture.
bool readsAsText(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("The file \"%1\" doesn't exist.").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("\"%1\" is not a regular file.").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray head = file.read(kSvgProbeBytes);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(head);
    Q_UNUSED(decoded);
    if (decoder.hasError()) {
        *error = QStringLiteral("The file \"%1\" is not UTF-8 text.").arg(path);
        return false;
    }
    return true;
}

// The file test of a copy that offers file URLs: an ".svg" file that reads
// as text makes an SVG clip; a failed read keeps the kind. Returns the kind
// to use, or none to keep the current one.
std::optional<ClipConstant> kindOfCopiedFile(const ClipboardContent& content)
{
    const std::optional<QByteArray> data = content.data(ClipboardType::FileURL);
    const QList<QUrl> urls = data ? fileUrlsFromClipboardData(*data) : QList<QUrl>{};
    if (urls.isEmpty())
        return ClipConstant::Text;
    const QUrl& url = urls.first();
    if (QFileInfo(url.path()).suffix().toLower() != u"svg")
        return ClipConstant::Text;
    QString error;
    if (url.isLocalFile() && readsAsText(url.toLocalFile(), &error))
        return ClipConstant::Svg;
    if (!url.isLocalFile())
        error = QStringLiteral("\"%1\" is not a local file.").arg(url.toString());
    std::fprintf(stderr, "Failed to read SVG file: %s\n", qPrintable(error));
    return std::nullopt;
}

// Whether the copy carries the address of a file with that extension (a
// file manager's copy of "report.pdf"): only then does a text that ends in
// the extension name a PDF or CSV document. A sentence that happens to end
// in ".pdf" is text.
bool offersFileWithExtension(const ClipboardContent& content, QStringView extension)
{
    const std::optional<QByteArray> data = content.data(ClipboardType::FileURL);
    if (!data)
        return false;
    for (const QUrl& url : fileUrlsFromClipboardData(*data)) {
        if (QFileInfo(url.path()).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether the whole text is one link and nothing else.
bool isSingleLink(const QString& text)
{
    const std::optional<DetectedLink> link = firstDetectedLink(text);
    return link && link->start == 0 && link->length == text.size();
}

void storeAllTypes(const ClipboardContent& content, ClipDictionary& dictionary)
{
    for (const ClipboardContent::Entry& entry : content.entries())
        dictionary.insert(entry.first, entry.second);
}

} // namespace

ClipConstant kindOfTypes(const ClipboardContent& content)
{
    const QSet<QString>& supported = CaptureTypes::supportedTypes();
    const auto has = [&](QLatin1StringView type) {
        return supported.contains(type) && content.hasType(type);
    };
    if (has(ClipboardType::FileURL))
        return ClipConstant::Text;
    if (has(ClipboardType::PNG) || has(ClipboardType::TIFF))
        return ClipConstant::Image;
    if (has(ClipboardType::PDF))
        return ClipConstant::Pdf;
    if (has(ClipboardType::String))
        return ClipConstant::Text;
    if (has(ClipboardType::URL))
        return ClipConstant::URL;
    if (has(ClipboardType::Svg))
        return ClipConstant::Svg;
    return ClipConstant::Unknown;
}

std::optional<QString> richTextOf(const ClipboardContent& content)
{
    if (const std::optional<QByteArray> rtf = content.data(ClipboardType::RTF)) {
        if (std::optional<QString> text = Rtf::plainText(*rtf))
            return text;
    }
    if (const std::optional<QByteArray> html = content.data(ClipboardType::HTML)) {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(*html);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString source = decoder.decode(*html);
        if (!decoder.hasError())
            return Clip::plainTextOfHtml(source);
    }
    return std::nullopt;
}

bool hasRichText(const ClipboardContent& content)
{
    const std::optional<QString> text = richTextOf(content);
    return text && !text->isEmpty();
}

CapturedCopy readCopy(const ClipboardContent& copied)
{
    // A format its owner sent no bytes for is no part of the copy: an empty
    // text beside a picture leaves a picture.
    ClipboardContent content = copied.withoutEmptyFormats();
    CapturedCopy copy;
    // The text is decoded once and never copied whole: a copy may hold a
    // hundred megabytes of it.
    const std::optional<QString> text = content.string(ClipboardType::String);
    const QStringView trimmed = text ? QStringView(*text).trimmed() : QStringView();
    // A blank text without rich text to show counts as an empty one: a
    // picture copied with a space beside it is a picture, and white space
    // alone leaves nothing to keep.
    if (text && trimmed.isEmpty() && !hasRichText(content))
        content.remove(ClipboardType::String);
    copy.kind = kindOfTypes(content);

    if (content.hasType(ClipboardType::String)) {
        if (!text)
            return copy;
        // Only its ends tell the kind; lowered whole, a large text kept the
        // capture for seconds.
        const QString head = trimmed.left(kEndCharacters).toString().toLower();
        const QString tail = trimmed.right(kEndCharacters).toString().toLower();
        if (head.startsWith(u"<svg") && tail.endsWith(u"</svg>")) {
            copy.kind = ClipConstant::Svg;
        } else if (tail.endsWith(u".pdf") && offersFileWithExtension(content, u"pdf")) {
            copy.kind = ClipConstant::Pdf;
        } else if (tail.endsWith(u".csv") && offersFileWithExtension(content, u"csv")) {
            copy.kind = ClipConstant::CSV;
        } else {
            // A text of up to 2000 characters is the title whole; a longer
            // one gives its first 2001.
            const QString title = leadingCharacters(*text, kTitleCharacterLimit + 1);
            copy.kind = isSingleLink(title) ? ClipConstant::URL : ClipConstant::Text;
            copy.title = title;
        }
    }

    if (content.hasType(ClipboardType::URL)) {
        const std::optional<QString> link = content.string(ClipboardType::URL);
        if (link && endsWithSvg(*link))
            copy.kind = ClipConstant::Svg;
        copy.title = link.value_or(QString());
    }

    // A copy of files is about its first file, whatever text comes beside
    // it: file managers put the files' paths or addresses there (an address
    // reads as a link), or no text at all.
    if (content.hasType(ClipboardType::FileURL) && copy.kind != ClipConstant::Svg) {
        if (kindOfCopiedFile(content) == ClipConstant::Svg)
            copy.kind = ClipConstant::Svg;
    }

    // Text that comes only as rich text (a word processor offering RTF, a
    // page offering HTML) is text all the same: its characters make the
    // title, and every representation is kept.
    if (copy.kind == ClipConstant::Unknown) {
        const std::optional<QString> text = richTextOf(content);
        if (text && !text->trimmed().isEmpty()) {
            copy.kind = ClipConstant::Text;
            copy.title = leadingCharacters(*text, kTitleCharacterLimit + 1);
        }
    }

    storeAllTypes(content, copy.dictionary);
    return copy;
}
