/*
 * Checks the writing of PNG files, resizing and the drawing of framed picture tiles, mostly by
 * reading single pixels back. The inputs are filled with one colour, so one pixel tells what was
 * drawn there. Failures are expected as false or an empty optional.
 */
#include "foundation/utilities/ImageHelpers.h"

#include "TestSession.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(ImageHelpersTest, WritePngReportsEveryFailure)
{
    // The space and the non-ASCII letter check that the path reaches the file system unchanged.
    const QString folder = TestSession::instance().root() + QStringLiteral("/png \u00df");
    QDir().mkpath(folder);
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::green);
    EXPECT_TRUE(writePNG(image, folder + QStringLiteral("/ok.png")));
    EXPECT_EQ(QImage(folder + QStringLiteral("/ok.png")).pixelColor(2, 2), QColor(Qt::green));
    // Nothing to write is not a success.
    EXPECT_FALSE(writePNG(QImage(), folder + QStringLiteral("/none.png")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none.png")));
    // The parent folders do not exist and writePNG is not expected to create them.
    EXPECT_FALSE(writePNG(image, folder + QStringLiteral("/missing/sub/x.png")));
}

TEST(ImageHelpersTest, ResizedDrawsAtExactlyTheSize)
{
    EXPECT_FALSE(resized(QImage(), QSize(10, 10)).has_value());
    EXPECT_FALSE(resized(QIcon(), QSize(10, 10)).has_value());
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // A 2:1 image is asked for as a square: the result has the requested size, whatever the
    // proportions of the source.
    const auto small = resized(image, QSize(16, 16));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(16, 16));
    EXPECT_EQ(small->pixelColor(8, 8), QColor(Qt::red));
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::blue);
    const auto fromIcon = resized(QIcon(pixmap), QSize(16, 16));
    ASSERT_TRUE(fromIcon.has_value());
    EXPECT_EQ(fromIcon->size(), QSize(16, 16));
    // The source image keeps its own size.
    EXPECT_EQ(image.size(), QSize(40, 20));
}

TEST(ImageHelpersTest, PictureTileFramesThePictureOnAShadowedTile)
{
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The picture area runs from 3 to 33 in both directions, so (18, 18) lies in the picture and
    // (18, 1) on the tile above it.
    const QImage tile = pictureTile(36, QColor(0, 0, 0, 50), picture, QRectF(3, 3, 30, 30));
    ASSERT_EQ(tile.size(), QSize(36, 36));
    // Outside the rounded corners nothing is drawn.
    EXPECT_EQ(tile.pixelColor(0, 0).alpha(), 0);
    // The picture fills its area; the grey tile shows around it.
    const QRgb grey = QColor::fromRgbF(0.9f, 0.9f, 0.9f).rgb();
    EXPECT_EQ(tile.pixel(18, 18), QColor(Qt::red).rgb());
    EXPECT_EQ(tile.pixel(18, 1), grey);
    // The shadow is the one pixel row under the tile.
    EXPECT_EQ(tile.pixelColor(18, 35).alpha(), 50);
    // Without a picture the tile stays empty grey.
    const QImage empty = pictureTile(200, QColor(0, 0, 0, 204), QImage(), QRectF(3, 3, 196, 196));
    // This point is inside the picture area, so grey here shows that a null picture paints
    // nothing.
    EXPECT_EQ(empty.pixel(100, 100), grey);
}
