/*
 * Turns what a clip holds into a list of save formats and writes the one picked. clipFileFormats()
 * offers a format when the source has content for it, pathWithSuffix() completes the file name,
 * and writeClipFile() gathers all the bytes in memory, encoded for a picture and as stored for the
 * rest, before it opens the file. Errors come back as text, so an empty result means success.
 */
#include "menus/share/ClipFileFormats.h"

#include "foundation/vocabulary/ClipboardTypes.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

// The suffix list must not be empty, as its first entry becomes the default suffix. With "JPEG
// Image" and jpg, jpeg the filter reads "JPEG Image (*.jpg *.jpeg)" and the default is jpg.
ClipFileFormat format(ClipFileFormat::Kind kind, const QString& name, QStringList suffixes,
                      const QByteArray& imageFormat = {})
{
    ClipFileFormat result;
    result.kind = kind;
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns.append(QStringLiteral("*.") + suffix);
    result.filter = QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    result.suffix = suffixes.first();
    // Moved only after first() and the patterns have read the list.
    result.suffixes = std::move(suffixes);
    result.imageFormat = imageFormat;
    return result;
}

// A type stored with no bytes counts as not held, so it is not offered.
bool has(const ClipDictionary& dictionary, QLatin1StringView type)
{
    return !dictionary.value(QString(type)).isEmpty();
}

QByteArray storedBytes(const ClipFileSource& source, ClipFileFormat::Kind kind)
{
    switch (kind) {
    case ClipFileFormat::Kind::PlainText:
        return source.text.toUtf8();
    case ClipFileFormat::Kind::RichText:
        return source.clipDict.value(QString(ClipboardType::RTF));
    case ClipFileFormat::Kind::Html:
        return source.clipDict.value(QString(ClipboardType::HTML));
    case ClipFileFormat::Kind::Pdf:
        return source.clipDict.value(QString(ClipboardType::PDF));
    case ClipFileFormat::Kind::Svg:
        return source.clipDict.value(QString(ClipboardType::Svg));
    // A picture has no stored bytes to hand out: writeClipFile() encodes it from the image, and
    // here it yields an empty array.
    case ClipFileFormat::Kind::Image:
        break;
    }
    return {};
}

} // namespace

QList<ClipFileFormat> clipFileFormats(const ClipFileSource& source)
{
    using Kind = ClipFileFormat::Kind;
    QList<ClipFileFormat> formats;
    if (!source.image.isNull()) {
        formats.append(
            format(Kind::Image, QStringLiteral("PNG Image"), {QStringLiteral("png")}, "PNG"));
        formats.append(format(Kind::Image, QStringLiteral("JPEG Image"),
                              {QStringLiteral("jpg"), QStringLiteral("jpeg")}, "JPEG"));
        formats.append(format(Kind::Image, QStringLiteral("TIFF Image"),
                              {QStringLiteral("tiff"), QStringLiteral("tif")}, "TIFF"));
        formats.append(
            format(Kind::Image, QStringLiteral("BMP Image"), {QStringLiteral("bmp")}, "BMP"));
    }
    if (!source.text.isEmpty())
        formats.append(
            format(Kind::PlainText, QStringLiteral("Plain Text"), {QStringLiteral("txt")}));
    if (has(source.clipDict, ClipboardType::RTF))
        formats.append(
            format(Kind::RichText, QStringLiteral("Rich Text"), {QStringLiteral("rtf")}));
    if (has(source.clipDict, ClipboardType::HTML))
        formats.append(format(Kind::Html, QStringLiteral("Web Page"),
                              {QStringLiteral("html"), QStringLiteral("htm")}));
    if (has(source.clipDict, ClipboardType::PDF))
        formats.append(format(Kind::Pdf, QStringLiteral("PDF Document"), {QStringLiteral("pdf")}));
    if (has(source.clipDict, ClipboardType::Svg))
        formats.append(format(Kind::Svg, QStringLiteral("SVG Image"), {QStringLiteral("svg")}));
    return formats;
}

// Only the part after the last dot is compared, in any case. For JPEG, "photo.JPG" stays as it is,
// while "notes.v2" saved as plain text becomes "notes.v2.txt".
QString pathWithSuffix(const QString& path, const ClipFileFormat& format)
{
    const QString suffix = QFileInfo(path).suffix();
    if (format.suffixes.contains(suffix, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + format.suffix;
}

QString writeClipFile(const ClipFileSource& source, const ClipFileFormat& format,
                      const QString& path)
{
    QByteArray bytes;
    if (format.kind == ClipFileFormat::Kind::Image) {
        if (source.image.isNull())
            return QStringLiteral("the clip has no picture");
        // Encoding goes to memory first, so a picture that cannot be encoded leaves an existing
        // file at the path untouched.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format.imageFormat);
        // JPEG and BMP have no transparency: the picture is laid on white.
        QImage image = source.image;
        if (format.imageFormat == "JPEG" || format.imageFormat == "BMP") {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            // Both images need the same ratio, or the picture would not fill the canvas: at ratio
            // 2 a 200x100 pixel image draws as 100x50 units, which is again 200x100 pixels here.
            flat.setDevicePixelRatio(image.devicePixelRatio());
            // The unnamed painter ends with this statement, so painting is finished before flat is
            // assigned to image.
            QPainter(&flat).drawImage(0, 0, image);
            image = flat;
        }
        if (!writer.write(image))
            return writer.errorString();
    } else {
        bytes = storedBytes(source, format.kind);
        if (bytes.isEmpty())
            return QStringLiteral("the clip holds nothing in this format");
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The error text is read before cancelWriting(), which could change the file's state.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // QSaveFile writes to a temporary file, and commit() puts it in place of the target; until
    // then the old file stays.
    if (!file.commit())
        return file.errorString();
    return {};
}
