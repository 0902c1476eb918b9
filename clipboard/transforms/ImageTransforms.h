#pragma once

#include "foundation/utilities/ImageHelpers.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSizeF>

// The image given the requested size in pixels (rounded), drawn over the
// whole new image. A null image when the size is not positive, or beyond the
// bound of made pictures or what a QImage can hold.
QImage resizedImage(const QImage& image, QSizeF size);

// The image as TIFF (compressed, see compressedTiff()) and as PNG bytes, the
// two representations an image result is offered in (pngData() comes from
// the image helpers); an encoding that fails is left out.
QByteArray tiffData(const QImage& image);
