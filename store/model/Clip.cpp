/*
 * Reads a clip's archived data and its thumbnail from the store on demand, and turns the data into
 * text, images, file URLs and yes-or-no answers. Content passes from dataDictionary(), which keeps
 * the raw bytes, through clipDictionary(), which decodes them again on each call, to static
 * functions that take the decoded dictionary; the member forms only join these steps. Thumbnails
 * take a separate path that leaves the archive alone. awaitsThumbnail() and readsTextLater()
 * decide from fields already in memory, so asking them never causes a read.
 */
#include "store/model/Clip.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/rtf/Rtf.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/StoreConnection.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextDocument>

#include <utility>

namespace {

constexpr QLatin1StringView kJpeg{"public.jpeg"};
constexpr QLatin1StringView kHeic{"public.heic"};

QStringList typeList(std::initializer_list<QLatin1StringView> types)
{
    QStringList list;
    for (QLatin1StringView type : types)
        list.append(type);
    return list;
}

} // namespace

QByteArray Clip::dataDictionary() const
{
    // Tested before the id, so a clip that has no stored row (id 0 or negative) can still give the
    // data it was made with.
    if (m_archive)
        return *m_archive;
    if (!m_hasArchive || m_id <= 0)
        return {};
    // The clip holds its connection weakly; the lock keeps it alive for the length of the read.
    // With the connection gone the result is null and nothing is cached.
    const std::shared_ptr<StoreConnection> source = m_source.lock();
    if (!source)
        return {};
    QString error;
    QByteArray archive = source->readBlob("clip_archives", "archive", m_id, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary can't be read: %2")
                                    .arg(m_id)
                                    .arg(error);
    // Kept even after an error, so the same object neither asks the store again nor repeats the
    // warning. From here on holdsDataInMemory() is true, which also turns awaitsThumbnail() and
    // readsTextLater() false.
    m_archive = archive;
    return archive;
}

ClipDictionary Clip::clipDictionary() const
{
    const QByteArray archive = dataDictionary();
    if (archive.isNull())
        return {};
    ClipArchive::Decoded decoded = ClipArchive::unarchive(archive);
    // The archive is decoded on each call, so without this flag a damaged clip would print its
    // line every time it is read.
    if (decoded.damaged() && !m_damageReported) {
        m_damageReported = true;
        qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary is damaged (%2); "
                                               "it reads as empty")
                                    .arg(m_id)
                                    .arg(decoded.error);
    }
    return decoded.dictionary.value_or(ClipDictionary());
}

QByteArray Clip::thumbnailImage() const
{
    if (m_pictureState != PictureState::picture)
        return {};
    // An image in memory is returned before the id is tested, since a clip without a stored row
    // can have its thumbnail only there.
    if (m_thumbnail)
        return *m_thumbnail;
    if (m_id <= 0)
        return {};
    const std::shared_ptr<StoreConnection> source = m_source.lock();
    if (!source)
        return {};
    QString error;
    QByteArray image = source->readBlob("clip_thumbnails", "image", m_id, &error);
    if (!error.isEmpty())
        qWarning().noquote()
            << QStringLiteral("Clip %1: its thumbnail can't be read: %2").arg(m_id).arg(error);
    // Not kept: lists hold many clips, and a row keeps what it draws.
    return image;
}

bool Clip::awaitsThumbnail() const
{
    // Data already in memory (a clip just taken in, or made by hand) costs
    // nothing to read.
    if (m_pictureState != PictureState::unknown || m_id <= 0 || !m_hasArchive || m_archive)
        return false;
    // The size test is strict: an archive of exactly 1048576 bytes is not large. A larger one
    // qualifies whatever its category, because a picture may hide behind any kind.
    return category == ClipKind::Image || category == ClipKind::Pdf || category == ClipKind::Svg ||
           m_archiveSize > kLargeArchive;
}

// Overlaps with awaitsThumbnail() while the picture state is unknown: for a stored 2 MB text clip
// not in memory both are true. Once the state is none, only this one stays true; once it is
// picture, neither is.
bool Clip::readsTextLater() const
{
    if (m_id <= 0 || !m_hasArchive || m_archive || m_archiveSize <= kLargeArchive || hasThumbnail())
        return false;
    return category != ClipKind::Image && category != ClipKind::Pdf && category != ClipKind::Svg &&
           category != ClipKind::CSV;
}

QStringList Clip::fileClipboardTypes()
{
    return typeList({ClipboardType::FileURL});
}

QStringList Clip::textClipboardTypes()
{
    return typeList({ClipboardType::String});
}

QStringList Clip::rtfClipboardTypes()
{
    return typeList({ClipboardType::RTF});
}

QStringList Clip::htmlClipboardTypes()
{
    return typeList({ClipboardType::HTML});
}

QStringList Clip::imageClipboardTypes()
{
    return typeList({ClipboardType::TIFF, ClipboardType::PNG, kJpeg});
}

std::optional<QByteArray> Clip::data(const QStringList& types) const
{
    return data(clipDictionary(), types);
}

// The dictionary's key order decides which entry wins, not the order of `types`. With both
// "public.jpeg" and "public.heic" present and asked for, the HEIC bytes are returned, as
// "public.heic" sorts first.
std::optional<QByteArray> Clip::data(const ClipDictionary& dictionary, const QStringList& types)
{
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (types.contains(it.key()))
            return it.value();
    }
    return std::nullopt;
}

QList<QPair<QString, QByteArray>> Clip::clipboardItems() const
{
    QList<QPair<QString, QByteArray>> items;
    const ClipDictionary dictionary = clipDictionary();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        items.append({it.key(), it.value()});
    return items;
}

bool Clip::isFromRemoteClipboard() const
{
    return isFromRemoteClipboard(clipDictionary());
}

// The marker type alone is not enough: an HTML, image, RTF or plain text entry must come with it.
// A marked copy that holds only file URLs therefore counts as local, and fileURLs() still lists
// them.
bool Clip::isFromRemoteClipboard(const ClipDictionary& dictionary)
{
    if (!data(dictionary, typeList({ClipboardType::RemoteClipboard})))
        return false;
    const QStringList contentTypes =
        htmlClipboardTypes() + imageClipboardTypes() + rtfClipboardTypes() + textClipboardTypes();
    return data(dictionary, contentTypes).has_value();
}

QList<QUrl> Clip::fileURLs() const
{
    return fileURLs(clipDictionary());
}

QList<QUrl> Clip::fileURLs(const ClipDictionary& dictionary)
{
    QList<QUrl> urls;
    // A remote copy with content of its own reports no files, so displayText() cannot fall back to
    // a file list for it.
    if (isFromRemoteClipboard(dictionary))
        return urls;
    const QStringList fileTypes = fileClipboardTypes();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (!fileTypes.contains(it.key()))
            continue;
        // A multi-file copy keeps the whole URI list: one URL a line,
        // comment lines skipped.
        const QStringList lines =
            QString::fromUtf8(it.value())
                .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            // Strict parsing rejects malformed lines instead of repairing them, and a line without
            // a scheme, such as a bare path "/tmp/a", is relative and dropped.
            const QUrl url(line.trimmed(), QUrl::StrictMode);
            if (url.isValid() && !url.isRelative())
                urls.append(url);
        }
    }
    return urls;
}

QImage Clip::image() const
{
    return image(clipDictionary());
}

QImage Clip::image(const ClipDictionary& dictionary)
{
    // Accepts HEIC as well, which imageClipboardTypes() leaves out. hasImage() must look for the
    // same types, or showsPicture() would judge a different entry from the one decoded here.
    const std::optional<QByteArray> bytes =
        data(dictionary, typeList({ClipboardType::TIFF, ClipboardType::PNG, kJpeg, kHeic}));
    if (!bytes)
        return {};
    return QImage::fromData(*bytes);
}

bool Clip::hasImage(const ClipDictionary& dictionary)
{
    // Reading the header is enough to know.
    const std::optional<QByteArray> bytes =
        data(dictionary, typeList({ClipboardType::TIFF, ClipboardType::PNG, kJpeg, kHeic}));
    return bytes && readsAsImage(*bytes);
}

bool Clip::hasText(const ClipDictionary& dictionary)
{
    const std::optional<QString> text = utf8Text(data(dictionary, textClipboardTypes()));
    return text && !text->trimmed().isEmpty();
}

bool Clip::showsPicture(const ClipDictionary& dictionary)
{
    // The picture first: without one the text (megabytes of it, maybe) is
    // not decoded.
    return hasImage(dictionary) && !hasText(dictionary);
}

bool Clip::readsAsImage(const QByteArray& bytes)
{
    // QBuffer needs a non-const array; the copy shares its bytes with the original, so this is
    // cheap even for a large picture. QImageReader opens the buffer itself, and the buffer must
    // outlive it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

QString Clip::displayText() const
{
    return displayText(clipDictionary());
}

QString Clip::fileListText(const QList<QUrl>& urls)
{
    QStringList lines;
    for (const QUrl& url : urls) {
        const QString decoded =
            QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
        if (!decoded.isEmpty())
            lines.append(decoded);
    }
    return lines.join(QLatin1Char('\n'));
}

QString Clip::displayText(const ClipDictionary& dictionary)
{
    // A picture shows no text; a copy with text shows its text.
    if (showsPicture(dictionary))
        return QString();
    const QString fileText = fileListText(fileURLs(dictionary));

    QString text;
    const std::optional<QByteArray> plain = data(dictionary, textClipboardTypes());
    // Tests whether there is a decoded text, not whether it has characters: a blank plain text
    // still wins over files, RTF and HTML, and the result is then empty.
    if (const std::optional<QString> decodedPlain = utf8Text(plain)) {
        text = *decodedPlain;
    } else if (!fileText.isEmpty()) {
        text = fileText;
    } else {
        std::optional<QString> rich;
        if (const std::optional<QByteArray> rtf = data(dictionary, rtfClipboardTypes()))
            rich = Rtf::plainText(*rtf);
        // HTML is parsed only when RTF is absent or yields no value.
        if (!rich) {
            if (const std::optional<QByteArray> html = data(dictionary, htmlClipboardTypes()))
                rich = Clip::plainTextOfHtml(*html);
        }
        text = rich.value_or(QString());
    }
    // Line ends are unified after trimming; only "\r\n" pairs become "\n", and a lone "\r" inside
    // the text stays.
    text = std::move(text).trimmed();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString Clip::plainTextOfHtml(const QByteArray& html)
{
    return plainTextOfHtml(QString::fromUtf8(html));
}

QString Clip::plainTextOfHtml(const QString& html)
{
    // The text engine never fetches resources named by the markup.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString Clip::truncatedDisplayText() const
{
    return truncatedDisplayText(clipDictionary());
}

QString Clip::truncatedDisplayText(const ClipDictionary& dictionary)
{
    // The whole text is built before it is shortened, so this costs as much as displayText().
    return truncatingMiddle(displayText(dictionary), 150);
}
