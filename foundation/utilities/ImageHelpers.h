#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The largest picture the program makes on request (a resize): 100
// megapixels, 400 MB of pixels before any encoding, and no side longer than
// a QImage can hold.
constexpr qint64 kMaximumMadeImagePixels = 100'000'000;
constexpr qint64 kMaximumMadeImageSide = 32767;
// Whether a picture of that many pixels wide and high stays within the bound.
constexpr bool isWithinMadeImageBound(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaximumMadeImageSide &&
           height <= kMaximumMadeImageSide && width * height <= kMaximumMadeImagePixels;
}

// The image encoded as PNG; empty when there is no image or it can't be
// encoded.
QByteArray pngData(const QImage& image);

// Writes the image as PNG to path, replacing the file atomically. False, after
// one console line, when there is no image or it could not be encoded or
// written.
bool writePNG(const QImage& image, const QString& path);

// A copy drawn at exactly the given size (not keeping the aspect ratio); none
// for an empty image or size.
std::optional<QImage> resized(const QImage& image, const QSize& size);
// The icon's best picture for that size, drawn at exactly that size; none when
// the icon has nothing to draw.
std::optional<QImage> resized(const QIcon& icon, const QSize& size);

// The application's icon as an image of the given size; a null image when the
// application has none.
QImage applicationIconImage(const QSize& size = QSize(512, 512));

// A picture on a tile, as thumbnails and cards show it: a transparent square
// of side pixels holding a light grey tile with rounded corners (radius 5)
// inset by one pixel, over a shadow of the given colour one pixel below it,
// and the picture stretched into pictureArea. A null picture leaves the
// tile empty.
QImage pictureTile(int side, const QColor& shadow, const QImage& picture,
                   const QRectF& pictureArea);
