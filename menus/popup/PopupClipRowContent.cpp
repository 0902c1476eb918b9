/*
 * Turns a clip and its data dictionary into the values a menu row is drawn from. read() masks a
 * concealed clip first, then tries a picture, then a file URL, and leaves the other types to
 * readText(); the branch that matches fills the fields through textRow(), linkRow() or
 * pictureRow(). A picture stays encoded until decodePicture() runs. dropLargeDictionary() belongs
 * after the reading, because it empties what read() filled, and plainText() turns the source that
 * is still kept into characters.
 */
#include "menus/popup/PopupClipRowContent.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/linkpreview/HtmlReader.h"
#include "menus/records/ClipDisplayContent.h"
#include "platform/rtf/Rtf.h"
#include "store/model/Clip.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Takes its text by value because QString::remove() edits in place; the caller's string stays as
// it was.
QString removingCarriageReturns(QString text)
{
    return text.remove(QLatin1Char('\r'));
}

} // namespace

QString PopupClipRowContent::cleanedTitle(const QString& text)
{
    // Static, so the pattern is compiled once and not for each title.
    static const QRegularExpression leadingSpace(QStringLiteral("^\\s*"));
    QString cleaned = text.trimmed();
    cleaned.remove(leadingSpace);
    return truncatingMiddle(cleaned, 40);
}

// Fills only what the row displays. The callers set clipAttr and attrSource themselves, since the
// source of the text often differs from the title shown.
void PopupClipRowContent::textRow(const QString& rowTitle, const QString& rowText, bool colour,
                                  const QString& preview, TextPreview setting)
{
    row = Row::Text;
    title = rowTitle;
    shown = rowText;
    colourTriggers = colour;
    previewText = preview;
    textPreview = setting;
}

// Leaves title alone: a caller that has a title sets it before, otherwise the default " " stays.
void PopupClipRowContent::linkRow(const QString& link)
{
    row = Row::Link;
    shown = link;
}

// Returns false and changes nothing when the data is not an image, so readText() can go on to the
// next type.
bool PopupClipRowContent::pictureRow(const QByteArray& data)
{
    // The header tells; the pixels are decoded later, off the GUI thread.
    if (!Clip::readsAsImage(data))
        return false;
    row = Row::Picture;
    encodedPicture = data;
    return true;
}

PopupClipRowContent PopupClipRowContent::readThumbnail(const Clip& clip)
{
    PopupClipRowContent content;
    content.row = Row::Picture;
    content.fromThumbnail = true;
    // Marks the dictionary as absent rather than empty, so that a user of the row knows the data
    // has to be fetched from the store.
    content.dictionaryDropped = true;
    content.pictureSize = clip.pictureSize();
    content.encodedPicture = clip.thumbnailImage();
    return content;
}

PopupClipRowContent PopupClipRowContent::read(const Clip& clip, const ClipDictionary& dictionary,
                                              bool showPasswordClip)
{
    PopupClipRowContent content;
    content.dictionary = dictionary;
    // Tests only that the type is present; its bytes may still be empty. bytes() gives an empty
    // array for a type that is absent.
    auto has = [&](QLatin1StringView type) { return dictionary.contains(QString(type)); };
    auto bytes = [&](QLatin1StringView type) { return dictionary.value(QString(type)); };
    const bool concealed = has(ClipboardType::Concealed);

    // A password is masked on every row while its setting is off.
    if (concealed && !showPasswordClip) {
        // The mask goes into the source as well as the title and preview, so plainText() returns
        // the mask too. The dictionary set above keeps the clip's real data.
        const QString masked = QString(MenuTitle::ConcealedClip);
        content.clipAttr = masked;
        content.textRow(masked, masked, false, masked, TextPreview::Password);
        return content;
    }
    // A copy with text shows its text, also when its program offered a
    // picture of it too.
    const bool text = Clip::hasText(dictionary);
    // The result of pictureRow() is not looked at: data that does not read as an image leaves the
    // row at None, and isValid() is then false.
    if (!text && has(ClipboardType::TIFF)) {
        content.pictureRow(bytes(ClipboardType::TIFF));
        return content;
    }
    if (!text && has(ClipboardType::PNG)) {
        content.pictureRow(bytes(ClipboardType::PNG));
        return content;
    }
    if (has(ClipboardType::FileURL)) {
        const QUrl url =
            QUrl::fromEncoded(bytes(ClipboardType::FileURL).trimmed(), QUrl::StrictMode);
        // A URL without a scheme counts as relative and gives no row; the dictionary is still
        // returned with the content.
        if (!url.isValid() || url.isRelative())
            return content;
        const QString text = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
        content.clipAttr = text;
        content.textRow(ClipDisplayContent::fileURLTitle(url.toString(QUrl::FullyEncoded).toUtf8()),
                        text, true, text);
        return content;
    }
    content.readText(clip, dictionary, concealed);
    return content;
}

void PopupClipRowContent::readText(const Clip& clip, const ClipDictionary& dictionary,
                                   bool concealed)
{
    auto has = [&](QLatin1StringView type) { return dictionary.contains(QString(type)); };
    auto bytes = [&](QLatin1StringView type) { return dictionary.value(QString(type)); };
    const bool isLink = clip.category == QString(ClipKind::URL);

    // A web copy gets a fixed title only when its HTML names an image and its string is valid
    // UTF-8. Otherwise the plain string below is used as for other clips.
    if (has(ClipboardType::WebCustomData) && has(ClipboardType::String)) {
        bool hasImage = false;
        if (has(ClipboardType::HTML)) {
            if (const std::optional<QString> html = utf8Text(bytes(ClipboardType::HTML))) {
                if (HtmlReader::firstImageSource(html->toUtf8()))
                    hasImage = true;
                else
                    qDebug().noquote() << "error parsing document";
            }
        }
        if (const std::optional<QString> s = utf8Text(bytes(ClipboardType::String));
            s && hasImage) {
            const QString fixed =
                QString::fromLatin1(s->isEmpty() ? kImageTitle : kTextAndImageTitle);
            const QString fixedTitle = cleanedTitle(removingCarriageReturns(fixed));
            // With an empty string documentText stays empty as well, so plainText() falls back to
            // this fixed title.
            clipAttr = fixed;
            // The row names what the copy held; its text is still the clip's.
            documentText = *s;
            textRow(fixedTitle, fixedTitle, s->isEmpty(), fixed);
            return;
        }
    }

    if (has(ClipboardType::String)) {
        if (const std::optional<QString> s = utf8Text(bytes(ClipboardType::String))) {
            QString textTitle;
            // A null clipText leaves textTitle empty and so takes the same way as a text that
            // cleans to nothing.
            if (!clip.clipText.isNull()) {
                // Carriage returns separate the appended parts: "a\rb\rc" splits into 3 parts and
                // is titled "** (2x) Appended clip **".
                const QStringList parts = clip.clipText.split(QLatin1Char('\r'));
                if (parts.size() >= 2)
                    textTitle = QStringLiteral("** (%1x) Appended clip **").arg(parts.size() - 1);
                else
                    textTitle = cleanedTitle(removingCarriageReturns(clip.clipText));
            }
            // Set before the title is tested, so the plain text stays the source even if the row
            // is made from a later type. The RTF and HTML branches replace it together with
            // attrSource.
            clipAttr = *s;
            attrSource = TextSource::Plain;
            if (!textTitle.isEmpty()) {
                title = textTitle;
                if (isLink) {
                    linkRow(*s);
                    return;
                }
                // The preview is cut to kMaxPreviewText, so the row stays small even when the
                // whole text is dropped later. A concealed clip gets here only while passwords are
                // shown, and its preview then follows the password setting.
                textRow(textTitle, textTitle, true, leadingCharacters(*s, kMaxPreviewText),
                        concealed ? TextPreview::Password : TextPreview::Text);
                return;
            }
            // Without a title the row stays None unless one of these types can still supply one.
            if (!has(ClipboardType::RTFD) && !has(ClipboardType::URL) && !has(ClipboardType::HTML))
                return;
        }
    }

    if (has(ClipboardType::RTF)) {
        if (const std::optional<QString> r = utf8Text(bytes(ClipboardType::RTF))) {
            clipAttr = *r;
            attrSource = TextSource::Rtf;
            title = cleanedTitle(clip.clipText);
            if (isLink) {
                linkRow(*r);
                return;
            }
            textRow(title, title, true, leadingCharacters(*r, kMaxPreviewText));
            return;
        }
    }
    // RTFD makes a row only when its bytes read as an image; if not, the URL and HTML are tried.
    if (has(ClipboardType::RTFD) && pictureRow(bytes(ClipboardType::RTFD)))
        return;
    if (has(ClipboardType::URL)) {
        if (const std::optional<QString> link = utf8Text(bytes(ClipboardType::URL)))
            linkRow(*link);
        return;
    }
    if (has(ClipboardType::HTML)) {
        if (const std::optional<QString> h = utf8Text(bytes(ClipboardType::HTML))) {
            clipAttr = *h;
            attrSource = TextSource::Html;
            title = cleanedTitle(clip.clipText);
            textRow(title, title, true, leadingCharacters(*h, kMaxPreviewText));
        }
    }
}

void PopupClipRowContent::decodePicture()
{
    if (pictureDecoded)
        return;
    // Set before decoding, so data that fails to decode is not tried again; the thumbnail and
    // preview then stay null.
    pictureDecoded = true;
    const QImage full = QImage::fromData(encodedPicture);
    encodedPicture.clear();
    if (full.isNull())
        return;
    // A thumbnail stands for a larger picture, whose size the store knows.
    if (!fromThumbnail || pictureSize.isEmpty())
        pictureSize = full.size();
    thumbnail = full.scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    // The fitted size can be larger than the picture: 100x50 gives 400x200, and the picture is
    // kept as it is. 1600x800 also gives 400x200 and is scaled down.
    const QSize fitted =
        full.size().scaled(QSize(kPreviewPictureSide, kPreviewPictureSide), Qt::KeepAspectRatio);
    preview = fitted.width() < full.width() || fitted.height() < full.height()
                  ? full.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  : full;
}

qint64 PopupClipRowContent::memoryCost() const
{
    // The object and the strings' own blocks, then what they hold.
    qint64 bytes = qint64(sizeof(PopupClipRowContent)) + 6 * 32;
    // A QString holds two bytes for each UTF-16 unit, so a title of 40 units counts as 80 bytes.
    for (const QString* text : {&title, &shown, &previewText, &documentText})
        bytes += text->size() * 2;
    if (clipAttr)
        bytes += clipAttr->size() * 2;
    bytes += encodedPicture.size() + thumbnail.sizeInBytes() + preview.sizeInBytes();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        bytes += 64 + it.key().size() * 2 + it.value().size();
    return bytes;
}

// Compares the archive's size, not that of the decoded dictionary; an archive of exactly maxBytes
// is kept. The title, shown text and cut preview remain, so the row can still be drawn.
void PopupClipRowContent::dropLargeDictionary(qint64 archiveBytes, qint64 maxBytes)
{
    if (archiveBytes <= maxBytes)
        return;
    dictionary.clear();
    dictionaryDropped = true;
    // Sizes are doubled to get bytes: with a limit of 262144, a text of 131072 units stays and one
    // of 131073 goes.
    if ((clipAttr && clipAttr->size() * 2 > maxBytes) || documentText.size() * 2 > maxBytes) {
        // An empty string, not nullopt: plainText() then still reports a source, and textDropped
        // tells that its characters must be read again.
        clipAttr = QString();
        documentText.clear();
        textDropped = true;
    }
}

std::optional<QString> PopupClipRowContent::plainText() const
{
    // Picture rows, and link rows made from the URL type alone, have no source.
    if (!clipAttr)
        return std::nullopt;
    // Comes before the source, which for such a clip holds only the fixed title.
    if (!documentText.isEmpty())
        return documentText;
    switch (attrSource) {
    case TextSource::Rtf:
        // RTF that cannot be converted gives an empty string, not nullopt, which is kept for a row
        // without a source.
        return Rtf::plainText(clipAttr->toUtf8()).value_or(QString());
    case TextSource::Html:
        return Clip::plainTextOfHtml(clipAttr->toUtf8());
    case TextSource::Plain:
        break;
    }
    return *clipAttr;
}
