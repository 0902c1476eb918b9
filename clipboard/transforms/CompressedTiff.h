#pragma once

#include <QByteArray>
#include <QImage>

// The image as a TIFF whose strips are deflate-compressed after horizontal
// differencing (compression 8, predictor 2), the form that every TIFF reader
// built on libtiff reads and that keeps a large picture near the size of its
// PNG. 8 bits a sample: grey for a greyscale image, RGB for an opaque one,
// RGB with unassociated alpha otherwise. The image is converted a strip at a
// time, so no second copy of a large picture is made. Empty for a null
// image, or one whose TIFF would pass the format's 4 GB of offsets.
QByteArray compressedTiff(const QImage& image);
