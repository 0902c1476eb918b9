#include "clipboard/transforms/ImageTransforms.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace {

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

} // namespace

QImage resizedImage(const QImage& image, QSizeF size)
{
    if (image.isNull() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double width = std::round(size.width());
    const double height = std::round(size.height());
    // A side beyond what a QImage can hold is refused rather than wrapped.
    if (width < 1 || height < 1 || !isWithinMadeImageBound(qint64(width), qint64(height)))
        return {};
    QImage result(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image, QRectF(image.rect()));
    painter.end();
    return result;
}

QByteArray tiffData(const QImage& image)
{
    return encode(image, "TIFF");
}
