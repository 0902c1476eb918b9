/*
 * Makes the small encoded picture a clip list draws, and decodes it again for drawing. make() lets
 * ClipDisplayContent decide whether the clip shows a picture at all, has ClipPicture read and fit
 * it, and encodes the result. Each step that fails returns the thumbnail with its image still
 * empty and the later fields unset, so an empty image is the sign that there is no picture.
 * scaled() and image() take the encoded bytes alone.
 */
#include "menus/records/ClipThumbnails.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipDisplayContent.h"
#include "menus/records/ClipPicture.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

constexpr int kJpegQuality = 88;

QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so a picture with one goes to PNG to keep its transparency. The
    // test is on the image format: an alpha channel counts even if every pixel is opaque.
    const bool opaque = !image.hasAlphaChannel();
    QImageWriter writer(&buffer, opaque ? "jpeg" : "png");
    if (opaque)
        writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace

namespace ClipThumbnails {

ClipThumbnail make(const ClipDictionary& dictionary)
{
    ClipThumbnail thumbnail;
    // The false masks a concealed clip whatever the user's setting, so no thumbnail is made of it.
    const ClipDisplayContent content = ClipDisplayContent::derive(dictionary, false);
    if (!content.isPicture())
        return thumbnail;
    // The picture the lists draw: the deciding one, read from the
    // representation that decodes best at a reduced size when there is one
    // (a PNG beside a TIFF).
    std::optional<ClipPicture> picture = ClipPicture::render(dictionary);
    if (!picture)
        picture = ClipPicture::read(content.pictureData, content.pictureType());
    if (!picture)
        return thumbnail;
    const QImage image = picture->fitted(QSize(ClipThumbnail::kSide, ClipThumbnail::kSide));
    if (image.isNull())
        return thumbnail;
    thumbnail.image = encoded(image);
    if (thumbnail.image.isEmpty())
        return thumbnail;
    // The size of the whole picture, not of the reduced one. The type is that of the deciding
    // representation, which stays TIFF even when a PNG beside it was drawn.
    thumbnail.pictureSize = picture->size();
    thumbnail.pictureType = content.pictureType();
    if (content.source == ClipDisplayContent::Source::tiff ||
        content.source == ClipDisplayContent::Source::png) {
        if (const QByteArray* url = dictionaryEntry(dictionary, ClipboardType::URL))
            thumbnail.address = utf8Text(*url).value_or(QString());
    }
    return thumbnail;
}

QImage scaled(const QByteArray& thumbnail, const QSize& size)
{
    // No type is passed, so read() takes its bitmap path, which fits both encodings make() writes.
    const std::optional<ClipPicture> picture = ClipPicture::read(thumbnail, QString());
    return picture ? picture->scaled(size) : QImage();
}

QImage image(const QByteArray& thumbnail)
{
    const std::optional<ClipPicture> picture = ClipPicture::read(thumbnail, QString());
    return picture ? picture->image() : QImage();
}

} // namespace ClipThumbnails
