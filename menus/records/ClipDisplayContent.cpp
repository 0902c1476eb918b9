/*
 * Turns a clip's data dictionary into what a list row or text box draws. derive() walks the
 * representations in order of preference and returns at the first that decides; the outcome is
 * kept in source, with title, text or pictureData filled to match. isPicture(), imageType() and
 * pictureType() look at source alone, so they mean something only once it is set, and
 * pictureSource() runs the type mapping backwards. A deciding representation that does not read
 * ends the walk as well: later ones are not tried in its place.
 */
#include "menus/records/ClipDisplayContent.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/UiTitles.h"
#include "store/model/Clip.h"

#include <QUrl>

namespace {

using Source = ClipDisplayContent::Source;

// The text of a web URL or HTML entry as it stands.
void readVerbatim(ClipDisplayContent& content, const QByteArray& bytes, Source source)
{
    // Set before the bytes are read, so an entry that is not UTF-8 still counts as this source,
    // with no title and a text that is present but empty. The title is not shortened here, unlike
    // that of RTF or plain text.
    content.source = source;
    const std::optional<QString> text = utf8Text(bytes);
    if (text) {
        content.title = *text;
        content.text = AttributedText::plain(*text);
    } else {
        content.title.reset();
        content.text = AttributedText();
    }
}

// The first line of a file URL entry, as an absolute URL; none when it
// makes none.
bool isAbsoluteURL(const QByteArray& bytes)
{
    const QByteArray firstLine = bytes.trimmed().split('\n').value(0).trimmed();
    if (firstLine.isEmpty())
        return false;
    const QUrl url = QUrl::fromEncoded(firstLine);
    return url.isValid() && !url.isRelative();
}

} // namespace

bool ClipDisplayContent::isPicture() const
{
    // Has to name the same sources as imageType(), pictureType() and the list in pictureSource().
    // ClipThumbnails::make() gives up on a clip when this is false.
    return source == Source::tiff || source == Source::png || source == Source::rtfd ||
           source == Source::pdf || source == Source::svg;
}

QString ClipDisplayContent::imageType() const
{
    switch (source) {
    case Source::tiff:
        return QStringLiteral("Tiff");
    case Source::png:
        return QStringLiteral("PNG");
    case Source::rtfd:
        return QStringLiteral("RTFD");
    case Source::pdf:
        return QStringLiteral("PDF");
    case Source::svg:
        return QStringLiteral("SVG");
    default:
        return QString();
    }
}

QString ClipDisplayContent::pictureType() const
{
    switch (source) {
    case Source::tiff:
        return QString(ClipboardType::TIFF);
    case Source::png:
        return QString(ClipboardType::PNG);
    case Source::rtfd:
        return QString(ClipboardType::RTFD);
    case Source::pdf:
        return QString(ClipboardType::PDF);
    case Source::svg:
        return QString(ClipboardType::Svg);
    default:
        return QString();
    }
}

ClipDisplayContent::Source ClipDisplayContent::pictureSource(const QString& pictureType)
{
    // Asks pictureType() about each candidate instead of keeping a second table, so the two
    // directions cannot drift apart. A new picture source is found only once it is in this list
    // too.
    for (const Source source :
         {Source::tiff, Source::png, Source::rtfd, Source::pdf, Source::svg}) {
        ClipDisplayContent content;
        content.source = source;
        if (!pictureType.isEmpty() && content.pictureType() == pictureType)
            return source;
    }
    return Source::none;
}

QString ClipDisplayContent::textTitle(const QString& text)
{
    // Counting clusters is only needed when the text may be too long.
    if (text.size() <= kTitleLimit)
        return text;
    // size() counts UTF-16 units, so a longer text may still fit: 6000 emoji of two units each
    // make 12000 units but only 6000 characters.
    return leadingCharacters(text, kTitleLimit);
}

QString ClipDisplayContent::fileURLTitle(const QByteArray& absoluteURL)
{
    // Escapes are decoded before the UTF-8 reading because one character can span several of them:
    // "%C3%A9" becomes two bytes and then one letter. Bytes that are not UTF-8 give an empty
    // title.
    QString title = utf8Text(QByteArray::fromPercentEncoding(absoluteURL)).value_or(QString());
    title = title.trimmed();
    // Folded first so that a CRLF ends up as one U+23CE with no carriage return left in front of
    // it.
    title.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    title.replace(QLatin1Char('\n'), QChar(0x23CE));
    return truncatingMiddle(title, kFileTitleLimit);
}

ClipDisplayContent ClipDisplayContent::derive(const ClipDictionary& dictionary,
                                              bool showPasswordClip)
{
    ClipDisplayContent content;
    // Comes before every other entry, so that nothing else the clip holds reaches the content
    // while it is masked.
    if (!showPasswordClip && dictionaryEntry(dictionary, ClipboardType::Concealed)) {
        content.source = Source::concealed;
        content.title = QString(MenuTitle::ConcealedClip);
        content.text = AttributedText::plain(*content.title);
        return content;
    }
    // A copy with text shows its text, also when its program offered a
    // picture of it too (a spreadsheet's cells).
    const bool text = Clip::hasText(dictionary);
    // When there is text the bitmap is passed over, not returned empty, and the walk goes on to
    // the entries below.
    if (const QByteArray* tiff = dictionaryEntry(dictionary, ClipboardType::TIFF); tiff && !text) {
        content.source = Source::tiff;
        content.pictureData = *tiff;
        return content;
    }
    if (const QByteArray* png = dictionaryEntry(dictionary, ClipboardType::PNG); png && !text) {
        content.source = Source::png;
        content.pictureData = *png;
        return content;
    }
    if (const QByteArray* file = dictionaryEntry(dictionary, ClipboardType::FileURL)) {
        // Data that makes no URL ends the reading with nothing shown.
        if (!isAbsoluteURL(*file))
            return content;
        content.source = Source::fileURL;
        content.title = fileURLTitle(file->trimmed());
        content.text = AttributedText::plain(*content.title);
        return content;
    }
    if (const QByteArray* rtf = dictionaryEntry(dictionary, ClipboardType::RTF)) {
        std::optional<AttributedText> text = AttributedText::fromRtf(*rtf);
        if (!text)
            return content;
        content.source = Source::rtf;
        content.title = textTitle(text->string());
        // Moved only after the title has been taken from it; the other way round the title would
        // be read from a moved-from text.
        content.text = std::move(text);
        return content;
    }
    if (const QByteArray* plain = dictionaryEntry(dictionary, ClipboardType::String)) {
        const std::optional<QString> text = utf8Text(*plain);
        // Undecodable plain text still decides, but with a visible notice, where RTF that does not
        // read leaves the source at none.
        if (!text) {
            content.source = Source::invalidText;
            content.title = QString(kInvalidClip);
            content.text = AttributedText::plain(*content.title);
            return content;
        }
        content.source = Source::text;
        content.title = textTitle(*text);
        content.text = AttributedText::plain(*text);
        return content;
    }
    // Reached only without a file URL, RTF or plain text entry. The data is stored unread, so
    // isPicture() turns true even if no picture can be found in it later.
    if (const QByteArray* rtfd = dictionaryEntry(dictionary, ClipboardType::RTFD)) {
        content.source = Source::rtfd;
        content.pictureData = *rtfd;
        return content;
    }
    if (const QByteArray* pdf = dictionaryEntry(dictionary, ClipboardType::PDF)) {
        content.source = Source::pdf;
        content.pictureData = *pdf;
        return content;
    }
    if (const QByteArray* url = dictionaryEntry(dictionary, ClipboardType::URL)) {
        readVerbatim(content, *url, Source::webURL);
        return content;
    }
    if (const QByteArray* html = dictionaryEntry(dictionary, ClipboardType::HTML)) {
        readVerbatim(content, *html, Source::html);
        return content;
    }
    // A drawing copied as SVG data alone shows as a picture, not as an
    // empty row.
    if (const QByteArray* svg = dictionaryEntry(dictionary, ClipboardType::Svg)) {
        content.source = Source::svg;
        content.pictureData = *svg;
        return content;
    }
    return content;
}
