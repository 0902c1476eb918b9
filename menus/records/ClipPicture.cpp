/*
 * Recognises a picture in clipboard data, keeps its encoded bytes with a format and a size, and
 * decodes them on request. render() tries the dictionary's types in turn through read(), which
 * hands the data to bitmap(), pdf() or svg(); each gives a picture only when it could settle a
 * size that is not empty. image(), scaled() and fitted() then all go through decode(), which picks
 * the decoder by the stored format. Reading successfully does not promise that decoding will, so
 * callers still have to check for a null image.
 */
#include "menus/records/ClipPicture.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/FlatRtfd.h"
#include "menus/records/PdfFirstPage.h"
#include "menus/records/SafeSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>

namespace {

constexpr QLatin1StringView kJpeg{"public.jpeg"};
constexpr QLatin1StringView kHeic{"public.heic"};
constexpr QLatin1StringView kGif{"com.compuserve.gif"};
constexpr QLatin1StringView kBmp{"com.microsoft.bmp"};

// The side of an SVG drawing that gives itself no size, and the longest
// side it is ever drawn at whole (a drawing can name any size).
constexpr int kSvgSide = 256;
constexpr int kSvgMaxSide = 4096;

} // namespace

std::optional<ClipPicture> ClipPicture::bitmap(const QByteArray& data)
{
    // QBuffer wants an array it may change, hence the copy; it is implicitly shared, so making it
    // does not duplicate the bytes.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A bitmap whose format reports no size is refused here, as the size is needed before anything
    // is decoded. Damaged pixels behind a good header show up only in decode().
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    ClipPicture picture;
    picture.m_data = data;
    picture.m_format = Format::bitmap;
    picture.m_size = size;
    return picture;
}

std::optional<ClipPicture> ClipPicture::pdf(const QByteArray& data)
{
    const std::optional<QSizeF> page = PdfFirstPage::pageSize(data);
    if (!page)
        return std::nullopt;
    ClipPicture picture;
    picture.m_data = data;
    picture.m_format = Format::pdf;
    // Points, truncated toward zero.
    picture.m_size = QSize(int(page->width()), int(page->height()));
    if (picture.m_size.isEmpty())
        return std::nullopt;
    return picture;
}

std::optional<ClipPicture> ClipPicture::svg(const QByteArray& data)
{
    // The cleaned copy serves only to test the drawing and learn its size. The bytes kept are the
    // original ones, so they must be drawn through SafeSvg::render(), which cleans them again.
    const QByteArray safe = SafeSvg::sanitized(data);
    if (safe.isEmpty())
        return std::nullopt;
    QSvgRenderer renderer(safe);
    if (!renderer.isValid())
        return std::nullopt;
    ClipPicture picture;
    picture.m_data = data;
    picture.m_format = Format::svg;
    picture.m_size = renderer.defaultSize();
    if (picture.m_size.isEmpty())
        picture.m_size = QSize(kSvgSide, kSvgSide);
    // A drawing of 8192 by 4096 becomes 4096 by 2048. One of 100000 by 2 would scale to a height
    // of 0, which expandedTo() lifts to 1.
    if (picture.m_size.width() > kSvgMaxSide || picture.m_size.height() > kSvgMaxSide)
        picture.m_size = picture.m_size.scaled(kSvgMaxSide, kSvgMaxSide, Qt::KeepAspectRatio)
                             .expandedTo(QSize(1, 1));
    return picture;
}

std::optional<ClipPicture> ClipPicture::read(const QByteArray& data, const QString& type)
{
    if (data.isEmpty())
        return std::nullopt;
    if (type == ClipboardType::PDF)
        return pdf(data);
    if (type == ClipboardType::Svg)
        return svg(data);
    if (type == ClipboardType::RTFD) {
        // Only the attachment's bytes are kept from here on, so the format becomes pdf or bitmap
        // and nothing of the RTFD remains.
        const std::optional<FlatRtfd::Picture> attached = FlatRtfd::firstPicture(data);
        if (!attached)
            return std::nullopt;
        return attached->isPdf ? pdf(attached->data) : bitmap(attached->data);
    }
    // Any other type lands here, an empty one too: the image reader recognises the format from the
    // bytes, not from the name.
    return bitmap(data);
}

std::optional<ClipPicture> ClipPicture::render(const ClipDictionary& dictionary)
{
    // PNG before TIFF: the same picture, but a PNG decodes at a reduced size
    // as it is read, while a TIFF is read whole (and a TIFF of a hundred
    // megapixels is beyond the image reader's limit).
    static const QList<QString> order{QString(ClipboardType::PNG),
                                      QString(ClipboardType::TIFF),
                                      QString(kJpeg),
                                      QString(kHeic),
                                      QString(kGif),
                                      QString(kBmp),
                                      QString(ClipboardType::PDF),
                                      QString(ClipboardType::RTFD),
                                      QString(ClipboardType::Svg)};
    for (const QString& type : order) {
        const auto it = dictionary.constFind(type);
        if (it == dictionary.cend())
            continue;
        // An entry that does not read is passed over, so a damaged PNG still lets the TIFF beside
        // it stand in.
        if (std::optional<ClipPicture> picture = read(it.value(), type))
            return picture;
    }
    return std::nullopt;
}

QImage ClipPicture::decode(const QSize& size) const
{
    // An empty size means the picture's own size, which is how image() asks for the whole picture.
    if (m_format == Format::pdf)
        return PdfFirstPage::render(m_data, size.isEmpty() ? m_size : size);
    if (m_format == Format::svg)
        return SafeSvg::render(m_data, size.isEmpty() ? m_size : size);
    QByteArray copy = m_data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Has to be set before read(), so that a format able to reduce while decoding need not build
    // the full picture first.
    if (!size.isEmpty())
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (!image.isNull() && !size.isEmpty() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage ClipPicture::image() const
{
    return decode(QSize());
}

QImage ClipPicture::scaled(const QSize& size) const
{
    // Without this check decode() would take the empty size as a request for the whole picture.
    if (size.isEmpty())
        return {};
    return decode(size);
}

QImage ClipPicture::fitted(const QSize& bounds) const
{
    if (bounds.isEmpty() || m_size.isEmpty())
        return {};
    // A picture of 400 by 100 in bounds of 100 by 50 becomes 100 by 25; one of 40 by 20 stays as
    // it is.
    QSize size = m_size;
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size.scale(bounds, Qt::KeepAspectRatio);
    // A very long, thin picture can scale to a side of 0, which decode() would take for full size;
    // one pixel is the least.
    return decode(size.expandedTo(QSize(1, 1)));
}
