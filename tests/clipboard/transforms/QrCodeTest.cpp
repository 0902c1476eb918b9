/*
 * Checks the QR code and image transforms from the outside, by decoding or reading back what they
 * produce. QR images are saved to a temporary folder and read by the zbarimg tool, then measured
 * pixel by pixel. The image tests resize small pictures, and encode others as TIFF or PNG and load
 * them again to compare size, alpha and pixels. A refused request shows up as a null QImage, which
 * is why the tests check isNull before using a result.
 */
#include "clipboard/transforms/QrCode.h"
#include "clipboard/transforms/ImageTransforms.h"

#include "Tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The code as a reader gets it: the image itself, neither scaled nor
// bordered.
QString decodeWithZbar(const QImage& code, const QString& folder)
{
    const QString path = folder + QStringLiteral("/code.png");
    // The marker equals none of the texts under test, so a failed save shows up as a mismatch that
    // names its cause.
    if (!code.save(path, "PNG"))
        return QStringLiteral("<not saved>");
    // With --raw the tool prints the decoded text without the symbology name in front; the trim
    // below removes the newline it adds.
    const ToolResult result =
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    return QString::fromUtf8(result.out).trimmed();
}

TEST(QrCode, DecodesBackToItsText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The last text has an "é", which is outside ASCII but inside Latin-1, so it must be encoded
    // and not refused.
    for (const QString& text : {QStringLiteral("https://example.org/path?query=1&x=y"),
                                QStringLiteral("Hello, World"), QString::fromUtf8("caf\xC3\xA9")}) {
        const QImage code = qrCodeImage(text);
        ASSERT_FALSE(code.isNull()) << text.toStdString();
        EXPECT_EQ(decodeWithZbar(code, folder.path()), text);
    }
}

TEST(QrCode, EightPixelsAModuleInsideAQuietZoneOfFourModules)
{
    const QImage small = qrCodeImage(QStringLiteral("a"));
    ASSERT_FALSE(small.isNull());
    // Version 1 (21 modules) and four modules of quiet zone each side.
    EXPECT_EQ(small.size(), QSize((21 + 8) * 8, (21 + 8) * 8));
    // The image is 232 pixels wide and the zone 32. The loop walks the zone's innermost lines, at
    // 31 and 200, because a code placed one pixel off would darken one of them first.
    const int zone = 4 * 8;
    for (int i = 0; i < small.width(); ++i) {
        for (const QPoint at : {QPoint(i, zone - 1), QPoint(zone - 1, i),
                                QPoint(i, small.height() - zone), QPoint(small.width() - zone, i)})
            ASSERT_EQ(qGray(small.pixel(at)), 255) << at.x() << "," << at.y();
    }
    // The finder pattern's corner module, whole.
    for (const QPoint at : {QPoint(zone, zone), QPoint(zone + 7, zone + 7)})
        EXPECT_EQ(qGray(small.pixel(at)), 0) << at.x() << "," << at.y();
    // Pixel (40, 40) lies one module further in along the diagonal.
    EXPECT_EQ(qGray(small.pixel(zone + 8, zone + 8)), 255); // the ring inside it
    // Two hundred characters need a larger version than one does; the picture grows by whole
    // modules, stays square, and its width still divides by eight.
    const QImage large = qrCodeImage(QString(200, u'x'));
    ASSERT_FALSE(large.isNull());
    EXPECT_GT(large.width(), small.width());
    EXPECT_EQ(large.width(), large.height());
    EXPECT_EQ(large.width() % 8, 0);
}

TEST(QrCode, RefusesTextOutsideLatin1)
{
    // The literal is split because a hex escape takes in every hex digit that follows: "\xAC5"
    // would be read as a single escape. The euro sign, U+20AC, lies beyond Latin-1's last code,
    // U+00FF.
    EXPECT_TRUE(qrCodeImage(QString::fromUtf8("\xE2\x82\xAC"
                                              "5"))
                    .isNull());
    EXPECT_TRUE(qrCodeImage(QString::fromUtf8("😀")).isNull());
    EXPECT_TRUE(qrCodeImage(QString(4000, u'x')).isNull()); // too long for any version
}

TEST(ImageTransforms, ResizeGivesTheRequestedPixelSize)
{
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(Qt::red);
    const QImage resized = resizedImage(source, QSizeF(200, 100));
    ASSERT_FALSE(resized.isNull());
    EXPECT_EQ(resized.size(), QSize(200, 100));
    // The far corner pixel shows that the scaled picture fills the whole target, with no blended
    // or empty edge.
    EXPECT_EQ(QColor(resized.pixel(199, 99)), QColor(Qt::red));
    // Fractional sizes are rounded to the nearest pixel: 10.4 gives 10 and 10.6 gives 11.
    EXPECT_EQ(resizedImage(source, QSizeF(10.4, 10.6)).size(), QSize(10, 11));
    EXPECT_TRUE(resizedImage(source, QSizeF(0, 10)).isNull());
    EXPECT_TRUE(resizedImage(source, QSizeF(-5, 10)).isNull());
    EXPECT_TRUE(resizedImage(source, QSizeF(1e9, 10)).isNull());
    // Over 100 megapixels: refused, never allocated.
    EXPECT_TRUE(resizedImage(source, QSizeF(20000, 20000)).isNull());
    // 10001 by 10000 is 100,010,000 pixels, just past the limit.
    EXPECT_TRUE(resizedImage(source, QSizeF(10001, 10000)).isNull());
}

TEST(ImageTransforms, EncodesTiffAndPng)
{
    QImage source(7, 5, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    for (const QByteArray& data : {tiffData(source), pngData(source)}) {
        QImage back;
        // No format is named here, so the loader must recognise each encoding from its bytes.
        ASSERT_TRUE(back.loadFromData(data));
        EXPECT_EQ(back.size(), source.size());
    }
    EXPECT_TRUE(pngData(source).startsWith("\x89PNG"));
    EXPECT_TRUE(tiffData(source).startsWith("II*") || tiffData(source).startsWith("MM"));
}

// A picture's TIFF is compressed: a smooth picture of four megapixels (the
// kind a resize makes) takes a small part of its 16 MB of pixels, and reads
// back pixel for pixel, opaque as RGB, with alpha as RGBA, grey as grey.
TEST(ImageTransforms, TiffIsCompressedAndReadsBackExactly)
{
    QImage smooth(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < smooth.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(smooth.scanLine(y));
        // Dividing by 1999, the last index, runs each channel over the full range from 0 to 255; x
        // + y reaches 3998.
        for (int x = 0; x < smooth.width(); ++x)
            line[x] = qRgb(x * 255 / 1999, y * 255 / 1999, (x + y) * 255 / 3998);
    }
    const QByteArray tiff = tiffData(smooth);
    ASSERT_TRUE(tiff.startsWith("II*"));
    // The limit is a twentieth of the raw pixels, 800,000 bytes.
    EXPECT_LT(tiff.size(), 2000 * 2000 * 4 / 20) << tiff.size();
    const QImage back = QImage::fromData(tiff, "TIFF");
    ASSERT_EQ(back.size(), smooth.size());
    EXPECT_FALSE(back.hasAlphaChannel());
    // The reader chooses its own pixel format, so the image is converted back before comparing.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), smooth);

    QImage translucent(37, 1500, QImage::Format_ARGB32);
    // Every third pixel is fully transparent with zero colour and the others are opaque. With no
    // partial alpha, a trip through premultiplied colour can't round any value. The red channel
    // peaks at 36 * 6 = 216.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (x + y) % 3 ? qRgba(x * 6, y % 256, 90, 255) : 0);
    const QImage alpha = QImage::fromData(tiffData(translucent), "TIFF");
    ASSERT_EQ(alpha.size(), translucent.size());
    EXPECT_TRUE(alpha.hasAlphaChannel());
    EXPECT_EQ(alpha.convertToFormat(QImage::Format_ARGB32), translucent);

    // A width of 29 isn't a multiple of four, so each QImage row ends in three padding bytes that
    // the encoder must not take for pixels.
    QImage grey(29, 29, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar((x * y) % 256);
    const QImage greyBack = QImage::fromData(tiffData(grey), "TIFF");
    ASSERT_EQ(greyBack.size(), grey.size());
    EXPECT_TRUE(greyBack.isGrayscale());
    EXPECT_EQ(greyBack.convertToFormat(QImage::Format_Grayscale8), grey);
}

// A resized opaque picture stays opaque (its encodings carry no alpha); one
// with alpha keeps it.
TEST(ImageTransforms, ResizeKeepsAnOpaquePictureOpaque)
{
    QImage opaque(8, 8, QImage::Format_RGB32);
    opaque.fill(Qt::green);
    EXPECT_FALSE(resizedImage(opaque, QSizeF(30, 20)).hasAlphaChannel());
    QImage translucent(8, 8, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 100));
    const QImage resized = resizedImage(translucent, QSizeF(30, 20));
    EXPECT_TRUE(resized.hasAlphaChannel());
    // The source has the same alpha everywhere, so resampling must leave exactly 100 in the middle
    // as well.
    EXPECT_EQ(qAlpha(resized.pixel(15, 10)), 100);
}

} // namespace
