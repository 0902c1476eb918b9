#include "store/model/Clip.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/rtf/Rtf.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/StoreConnection.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextDocument>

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

QByteArray ClipsDB::dataDictionary() const
{
    if (m_archive)
        return *m_archive;
    if (!m_hasArchive || m_id <= 0)
        return {};
    const std::shared_ptr<StoreConnection> source = m_source.lock();
    if (!source)
        return {};
    QString error;
    QByteArray archive = source->readBlob("clip_archives", "archive", m_id, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary can't be read: %2")
                                    .arg(m_id)
                                    .arg(error);
    m_archive = archive;
    return archive;
}

ClipDictionary ClipsDB::clipDictionary() const
{
    const QByteArray archive = dataDictionary();
    if (archive.isNull())
        return {};
    ClipArchive::Decoded decoded = ClipArchive::unarchive(archive);
    if (decoded.damaged() && !m_damageReported) {
        m_damageReported = true;
        qWarning().noquote() << QStringLiteral("Clip %1: its data dictionary is damaged (%2); "
                                               "it reads as empty")
                                    .arg(m_id)
                                    .arg(decoded.error);
    }
    return decoded.dictionary.value_or(ClipDictionary());
}

QStringList ClipsDB::filePasteboardTypes()
{
    return typeList({PasteboardType::FileURL});
}

QStringList ClipsDB::textPasteboardTypes()
{
    return typeList({PasteboardType::String});
}

QStringList ClipsDB::rtfPasteboardTypes()
{
    return typeList({PasteboardType::RTF});
}

QStringList ClipsDB::htmlPasteboardTypes()
{
    return typeList({PasteboardType::HTML});
}

QStringList ClipsDB::imagePasteboardTypes()
{
    return typeList({PasteboardType::TIFF, PasteboardType::PNG, kJpeg});
}

std::optional<QByteArray> ClipsDB::data(const QStringList& types) const
{
    return data(clipDictionary(), types);
}

std::optional<QByteArray> ClipsDB::data(const ClipDictionary& dictionary, const QStringList& types)
{
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (types.contains(it.key()))
            return it.value();
    }
    return std::nullopt;
}

QList<QPair<QString, QByteArray>> ClipsDB::pasteboardItems() const
{
    QList<QPair<QString, QByteArray>> items;
    const ClipDictionary dictionary = clipDictionary();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        items.append({it.key(), it.value()});
    return items;
}

bool ClipsDB::isFromRemoteClipboard() const
{
    return isFromRemoteClipboard(clipDictionary());
}

bool ClipsDB::isFromRemoteClipboard(const ClipDictionary& dictionary)
{
    if (!data(dictionary, typeList({PasteboardType::RemoteClipboard})))
        return false;
    const QStringList contentTypes = htmlPasteboardTypes() + imagePasteboardTypes() +
                                     rtfPasteboardTypes() + textPasteboardTypes();
    return data(dictionary, contentTypes).has_value();
}

QList<QUrl> ClipsDB::fileURLs() const
{
    return fileURLs(clipDictionary());
}

QList<QUrl> ClipsDB::fileURLs(const ClipDictionary& dictionary)
{
    QList<QUrl> urls;
    if (isFromRemoteClipboard(dictionary))
        return urls;
    const QStringList fileTypes = filePasteboardTypes();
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
            const QUrl url(line.trimmed(), QUrl::StrictMode);
            if (url.isValid() && !url.isRelative())
                urls.append(url);
        }
    }
    return urls;
}

QImage ClipsDB::image() const
{
    return image(clipDictionary());
}

QImage ClipsDB::image(const ClipDictionary& dictionary)
{
    const std::optional<QByteArray> bytes =
        data(dictionary, typeList({PasteboardType::TIFF, PasteboardType::PNG, kJpeg, kHeic}));
    if (!bytes)
        return {};
    return QImage::fromData(*bytes);
}

bool ClipsDB::hasImage(const ClipDictionary& dictionary)
{
    // Reading the header is enough to know.
    const std::optional<QByteArray> bytes =
        data(dictionary, typeList({PasteboardType::TIFF, PasteboardType::PNG, kJpeg, kHeic}));
    return bytes && readsAsImage(*bytes);
}

bool ClipsDB::readsAsImage(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

QString ClipsDB::displayText() const
{
    return displayText(clipDictionary());
}

QString ClipsDB::fileListText(const QList<QUrl>& urls)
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

QString ClipsDB::displayText(const ClipDictionary& dictionary)
{
    // An image wins over any text.
    if (hasImage(dictionary))
        return QString();
    const QString fileText = fileListText(fileURLs(dictionary));

    QString text;
    const std::optional<QByteArray> plain = data(dictionary, textPasteboardTypes());
    if (const std::optional<QString> decodedPlain = utf8Text(plain)) {
        text = *decodedPlain;
    } else if (!fileText.isEmpty()) {
        text = fileText;
    } else {
        std::optional<QString> rich;
        if (const std::optional<QByteArray> rtf = data(dictionary, rtfPasteboardTypes()))
            rich = Rtf::plainText(*rtf);
        if (!rich) {
            if (const std::optional<QByteArray> html = data(dictionary, htmlPasteboardTypes()))
                rich = ClipsDB::plainTextOfHtml(*html);
        }
        text = rich.value_or(QString());
    }
    text = text.trimmed();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString ClipsDB::plainTextOfHtml(const QByteArray& html)
{
    return plainTextOfHtml(QString::fromUtf8(html));
}

QString ClipsDB::plainTextOfHtml(const QString& html)
{
    // The text engine never fetches resources named by the markup.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString ClipsDB::truncatedDisplayText() const
{
    return truncatedDisplayText(clipDictionary());
}

QString ClipsDB::truncatedDisplayText(const ClipDictionary& dictionary)
{
    return truncatingMiddle(displayText(dictionary), 150);
}
