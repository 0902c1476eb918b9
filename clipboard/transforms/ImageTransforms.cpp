#include "clipboard/transforms/ImageTransforms.h"

#include "clipboard/transforms/CompressedTiff.h"

#include <QPainter>

#include <cmath>

QImage resizedImage(const QImage& image, QSizeF size)
{
    if (image.isNull() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double width = std::round(size.width());
    const double height = std::round(size.height());
    // A side beyond what a QImage can hold is refused rather than wrapped.
    if (width < 1 || height < 1 || !isWithinMadeImageBound(qint64(width), qint64(height)))
        return {};
    // An opaque picture stays opaque: its encodings then carry no alpha.
    const bool opaque = !image.hasAlphaChannel();
    QImage result(int(width), int(height),
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(opaque ? Qt::black : Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image, QRectF(image.rect()));
    painter.end();
    return result;
}

QByteArray tiffData(const QImage& image)
{
    return compressedTiff(image);
}
