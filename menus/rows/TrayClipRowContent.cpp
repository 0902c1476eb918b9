#include "menus/rows/TrayClipRowContent.h"

#include "clipboard/engine/CopyReader.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/records/ClipPicture.h"
#include "menus/records/ClipThumbnails.h"
#include "platform/rtf/Rtf.h"
#include "store/model/Clip.h"

#include <cmath>

namespace {

// A row's text is its display text cut in the middle beyond 150
// characters: the first 101, "..." and the last 51.
constexpr qsizetype kRowTextCharacters = 150;
constexpr qsizetype kRowStartCharacters = kRowTextCharacters / 3 * 2 + 1;

constexpr QLatin1StringView kJpeg{"public.jpeg"};
constexpr QLatin1StringView kHeic{"public.heic"};

QStringList pictureTypes()
{
    return {QString(ClipboardType::TIFF), QString(ClipboardType::PNG), QString(kJpeg),
            QString(kHeic)};
}

std::optional<QString> htmlText(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    return Clip::plainTextOfHtml(*bytes);
}

} // namespace

qint64 TrayClipRowContent::memoryCost() const
{
    qint64 bytes = qint64(sizeof(TrayClipRowContent)) + 4 * 32;
    for (const QString* text : {&rowText, &displayText, &value, &itemTitle})
        bytes += text->size() * 2;
    for (const QUrl& url : fileURLs)
        bytes += 64 + url.toString().size() * 2;
    bytes += picture.sizeInBytes();
    // The encoded picture is one of the dictionary's values, not a copy.
    if (dictionary.isEmpty())
        bytes += encodedPicture.size();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        bytes += 64 + it.key().size() * 2 + it.value().size();
    return bytes;
}

QSize TrayClipRowContent::fittedPictureSize(QSize size)
{
    double width = size.width();
    double height = size.height();
    if (width <= 0 || height <= 0)
        return size;
    if (width > kImageMaxWidth) {
        height = height / (width / kImageMaxWidth);
        width = kImageMaxWidth;
    }
    if (height > kImageMaxHeight) {
        width = width / (height / kImageMaxHeight);
        height = kImageMaxHeight;
    }
    return QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

void TrayClipRowContent::decodePictureNow()
{
    if (pictureDecoded)
        return;
    pictureDecoded = true;
    // The size comes from the header; the picture is drawn straight at the
    // row's size where its format allows (a picture of a hundred megapixels
    // is never held whole for a row).
    if (fromThumbnail) {
        if (!encodedPicture.isEmpty())
            picture = ClipThumbnails::scaled(encodedPicture, fittedPictureSize(pictureSize));
        encodedPicture.clear();
        return;
    }
    const std::optional<ClipPicture> source = ClipPicture::read(encodedPicture, pictureType);
    if (!source)
        return;
    picture = source->scaled(fittedPictureSize(source->size()));
}

TrayClipRowContent TrayClipRowContent::readThumbnail(const Clip& clip, bool decodePicture)
{
    TrayClipRowContent content;
    content.kind = Kind::Picture;
    content.fromThumbnail = true;
    // The data is read again when the row is pasted or its actions need it.
    content.hasDictionary = clip.hasDataDictionary();
    content.dictionaryDropped = true;
    content.pictureSize = clip.pictureSize();
    content.pictureType = clip.pictureType();
    content.encodedPicture = clip.thumbnailImage();
    if (decodePicture)
        content.decodePictureNow();
    return content;
}

TrayClipRowContent TrayClipRowContent::read(const Clip& clip, int tag, bool showPasswordClip,
                                            bool decodePicture)
{
    if (clip.listedByThumbnail())
        return readThumbnail(clip, decodePicture);
    if (readsLater(clip))
        return provisionalOf(clip);
    // Read through a copy: the caller's clip (kept in the menu's pages and
    // the row) does not hold on to the data.
    const Clip reading = clip;
    const bool has = reading.hasDataDictionary() && !reading.dataDictionary().isNull();
    const ClipDictionary dictionary = has ? reading.clipDictionary() : ClipDictionary();
    return read(clip, dictionary, has && !dictionary.isEmpty(), tag, showPasswordClip,
                decodePicture);
}

bool TrayClipRowContent::readsLater(const Clip& clip)
{
    return clip.isStored() && clip.hasDataDictionary() &&
           clip.archiveSize() > Clip::kLargeArchive && !clip.holdsDataInMemory() &&
           !clip.listedByThumbnail();
}

TrayClipRowContent TrayClipRowContent::provisionalOf(const Clip& clip)
{
    TrayClipRowContent content;
    content.provisional = true;
    content.kind = Kind::Other;
    content.hasDictionary = clip.hasDataDictionary();
    content.dictionaryDropped = true;
    content.textDropped = true;
    if (clip.category == ClipKind::Text || clip.category == ClipKind::URL) {
        // The stored text is the copy's text, or its first 2001 characters
        // when it is longer: the row's start, as the whole text gives it.
        QString start = clip.clipText.trimmed();
        start.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        content.kind = Kind::Text;
        content.rowText =
            characterCount(clip.clipText) <= kTitleCharacterLimit
                ? truncatingMiddle(start, kRowTextCharacters)
                : leadingCharacters(start, kRowStartCharacters) + QStringLiteral("...");
        content.itemTitle = clip.title;
    }
    return content;
}

void TrayClipRowContent::dropLargeData()
{
    dictionary.clear();
    dictionaryDropped = true;
    if (kind == Kind::Picture)
        return;
    displayText.clear();
    value.clear();
    textDropped = true;
}

QString TrayClipRowContent::wholeText(const Clip& clip, const ClipDictionary& dictionary)
{
    TrayClipRowContent content;
    readText(content, clip, dictionary);
    return content.value.isEmpty() ? content.displayText : content.value;
}

TrayClipRowContent TrayClipRowContent::read(const Clip& clip, const ClipDictionary& dictionary,
                                            bool hasDictionary, int tag, bool showPasswordClip,
                                            bool decodePicture)
{
    TrayClipRowContent content;
    content.hasDictionary = hasDictionary;
    content.dictionary = dictionary;

    // A password is masked on every row while its setting is off: only its
    // title shows, while its content stays for the row's own actions.
    Q_UNUSED(tag);
    const bool masked =
        !showPasswordClip && Clip::data(dictionary, {QString(ClipboardType::Concealed)});

    // A picture shows as itself, a copy with text as its text (also when
    // its program offered a picture of it too).
    if (!masked && Clip::showsPicture(dictionary)) {
        content.kind = Kind::Picture;
        // The first picture in the dictionary's order: a PNG before a TIFF,
        // and a PNG decodes at the row's size as it is read.
        const QStringList types = pictureTypes();
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            if (types.contains(it.key())) {
                content.encodedPicture = it.value();
                content.pictureType = it.key();
                break;
            }
        }
        if (decodePicture)
            content.decodePictureNow();
        return content;
    }

    readText(content, clip, dictionary);
    if (masked) {
        content.kind = Kind::Password;
        content.rowText = QString(MenuTitle::ConcealedClip);
        content.itemTitle = content.rowText;
        return content;
    }
    // A PDF or an SVG drawing copied as data, with nothing else to show,
    // shows its first page or its drawing.
    if (content.kind == Kind::Other) {
        for (const QLatin1StringView type : {ClipboardType::PDF, ClipboardType::Svg}) {
            const QByteArray* data = dictionaryEntry(dictionary, type);
            if (!data || data->isEmpty())
                continue;
            content.kind = Kind::Picture;
            content.encodedPicture = *data;
            content.pictureType = QString(type);
            if (decodePicture)
                content.decodePictureNow();
            break;
        }
    }
    return content;
}

void TrayClipRowContent::readText(TrayClipRowContent& content, const Clip& clip,
                                  const ClipDictionary& dictionary)
{
    content.displayText = Clip::displayText(dictionary);
    // The store's menu text: cut in the middle beyond 150 characters.
    content.rowText = truncatingMiddle(content.displayText, kRowTextCharacters);
    content.fileURLs = Clip::fileURLs(dictionary);

    if (!content.fileURLs.isEmpty()) {
        content.kind = Kind::Files;
        content.value = Clip::fileListText(content.fileURLs);
        content.itemTitle = clip.title;
        return;
    }
    if (const std::optional<QString> text =
            utf8Text(Clip::data(dictionary, Clip::textClipboardTypes()))) {
        content.kind = Kind::Text;
        content.value = *text;
        content.itemTitle = clip.title;
        return;
    }
    if (const std::optional<QByteArray> rtf = Clip::data(dictionary, Clip::rtfClipboardTypes())) {
        if (const std::optional<QString> text = Rtf::plainText(*rtf)) {
            content.kind = Kind::RichText;
            content.value = *text;
            content.itemTitle = clip.title;
            return;
        }
    }
    if (const std::optional<QString> text =
            htmlText(Clip::data(dictionary, Clip::htmlClipboardTypes()))) {
        content.kind = Kind::Html;
        content.value = *text;
        content.itemTitle = clip.title;
        return;
    }
    content.kind = Kind::Other;
}
