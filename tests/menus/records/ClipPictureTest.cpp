// A clip's picture: which representation it is drawn from, its size from
// the header alone, decoding at a size, and the pictures attached to
// flattened RTFD.

#include "MenuTestKit.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipPicture.h"
#include "menus/records/FlatRtfd.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The representation names as QString, to serve both as dictionary keys and as the type argument
// of ClipPicture::read.
const QString kPNG(ClipboardType::PNG);
const QString kTIFF(ClipboardType::TIFF);
const QString kPDF(ClipboardType::PDF);
const QString kRTFD(ClipboardType::RTFD);
const QString kSvg(ClipboardType::Svg);

QByteArray tiffBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return encodedImage(image, "TIFF");
}

// A one-page PDF of the given size in points.
QByteArray pdfBytes(double width, double height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter end with this block, the painter first, so the PDF is complete
        // before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::red);
    }
    return bytes;
}

// The CRC-32 of PNG chunks.
quint32 crc32(const char* data, qsizetype size)
{
    // Starts with all bits set and is inverted at the end, as the PNG format requires; leaving out
    // either step gives a different checksum.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        // One step for each bit, lowest first. The term 0u - (crc & 1u) is all ones when the
        // lowest bit is set and zero otherwise, so the polynomial is applied only in the first
        // case, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    // The numbers in flattened RTFD are written little-endian whatever the machine's own byte
    // order.
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Flattened RTFD: "rtfd", 0, version 3, the count, the names with their
// lengths, the sizes, then the contents.
QByteArray flatRtfd(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    // Worked through for one entry named "a.png": 16 bytes of header, 4 + 5 for the name with its
    // length and 4 for the size, so the contents begin at byte 29.
    QByteArray out("rtfd");
    appendU32(out, 0);
    appendU32(out, 3);
    appendU32(out, quint32(entries.size()));
    for (const auto& entry : entries) {
        appendU32(out, quint32(entry.first.size()));
        out.append(entry.first);
    }
    // The sizes and then the contents come in separate passes over the entries, in the same order
    // as the names, because a reader matches the three by position.
    for (const auto& entry : entries)
        appendU32(out, quint32(entry.second.size()));
    for (const auto& entry : entries)
        out.append(entry.second);
    return out;
}

// Each kind of data must give its size through read and also a usable picture when scaled. RTFD is
// searched for an attached picture, even one nested in another RTFD or preceded by four extra
// bytes. An SVG without width and height takes its size from the view box, and one of 1000000 x
// 500000 is reduced to 4096 x 2048, keeping its 2:1 shape.
TEST(ClipPicture, SizeComesFromTheDataOfEachKind)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString type;
        QSize size;
    };
    const QByteArray png = pngBytes(40, 30);
    const QList<Case> cases{
        {"PNG", png, kPNG, QSize(40, 30)},
        {"TIFF", tiffBytes(12, 7), kTIFF, QSize(12, 7)},
        {"PDF page in points", pdfBytes(200, 100), kPDF, QSize(200, 100)},
        {"RTFD attachment",
         flatRtfd({{"__@PreferredName@__", "doc.rtfd"},
                   {"TXT.rtf", "{\\rtf1 text}"},
                   {"picture.png", png}}),
         kRTFD, QSize(40, 30)},
        {"RTFD attachment behind a header of its own",
         flatRtfd({{"picture.png", QByteArray("\x01\x00\x00\x00", 4) + png}}), kRTFD,
         QSize(40, 30)},
        {"RTFD inside RTFD", flatRtfd({{"inner.rtfd", flatRtfd({{"a.png", png}})}}), kRTFD,
         QSize(40, 30)},
        {"SVG of a given size", "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='60'/>",
         kSvg, QSize(120, 60)},
        {"SVG sized by its view box",
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 90'/>", kSvg, QSize(30, 90)},
        {"SVG of an enormous size, drawn whole at most 4096 a side",
         "<svg xmlns='http://www.w3.org/2000/svg' width='1000000' height='500000'/>", kSvg,
         QSize(4096, 2048)},
    };
    for (const Case& c : cases) {
        const std::optional<ClipPicture> picture = ClipPicture::read(c.data, c.type);
        // Ends the test at the first case that does not read, since the lines after it dereference
        // the picture.
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->size(), c.size) << c.name;
        // The result of scaled has exactly the requested size whatever the source's shape, unlike
        // fitted further down.
        EXPECT_EQ(picture->scaled(QSize(36, 36)).size(), QSize(36, 36)) << c.name;
    }
}

// Unreadable data must come back as no picture, not as an empty one. The cuts are chosen by
// layout: 20 bytes of PNG end after the width, before the height, and 40 bytes of the RTFD keep
// its whole table but only 40 - 29 = 11 bytes of the picture, fewer than its size entry claims.
TEST(ClipPicture, DataThatDoesNotReadGivesNoPicture)
{
    const QByteArray png = pngBytes(10, 10);
    struct Case {
        const char* name;
        QByteArray data;
        QString type;
    };
    const QList<Case> cases{
        {"empty", QByteArray(), kPNG},
        {"not a picture", QByteArray("hello"), kPNG},
        {"PNG cut short", png.left(20), kPNG},
        {"not a PDF", QByteArray("%PDF-1.4 broken"), kPDF},
        {"RTFD without a picture", flatRtfd({{"TXT.rtf", "{\\rtf1 only text}"}}), kRTFD},
        {"RTFD whose sizes run past its end", flatRtfd({{"a.png", png}}).left(40), kRTFD},
        {"not RTFD", png, kRTFD},
        {"not SVG", QByteArray("<html><body/></html>"), kSvg},
        {"SVG that is not well-formed", QByteArray("<svg><g></svg>"), kSvg},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ClipPicture::read(c.data, c.type)) << c.name;
}

// Where read takes one representation, render goes through the dictionary and moves on when an
// entry does not decode. A dictionary with text alone gives no picture.
TEST(ClipPicture, TheWholeDictionaryRendersFromItsFirstReadablePicture)
{
    const QByteArray png = pngBytes(8, 6);
    // A TIFF entry that does not read gives way to the PNG.
    const std::optional<ClipPicture> picture =
        ClipPicture::render({{kTIFF, QByteArray("broken")}, {kPNG, png}});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(8, 6));
    EXPECT_EQ(picture->image().size(), QSize(8, 6));
    EXPECT_FALSE(ClipPicture::render({{QString(ClipboardType::String), "text"}}));
}

// SVG data alone is drawn (its scripts and outside references dropped); a
// bitmap beside it comes first.
TEST(ClipPicture, SvgDataIsDrawnWhenNoOtherPictureReads)
{
    const QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                         "<rect width='40' height='20' fill='#00ff00'/>"
                         "<script>alert(1)</script></svg>");
    const std::optional<ClipPicture> drawing = ClipPicture::render({{kSvg, svg}});
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->format(), ClipPicture::Format::svg);
    const QImage image = drawing->image();
    ASSERT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(0, 255, 0));
    // Half the size is the largest that fits: 40 x 20 becomes 20 x 10.
    EXPECT_EQ(drawing->fitted(QSize(20, 20)).size(), QSize(20, 10));

    const std::optional<ClipPicture> bitmap =
        ClipPicture::render({{kSvg, svg}, {kPNG, pngBytes(8, 6)}});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->format(), ClipPicture::Format::bitmap);
}

// The scale is the smaller of the two side ratios, and at most 1. For 400 x 100 in a box of 200 x
// 200 the ratios are 0.5 and 2, which gives 200 x 50; in 1000 x 1000 both exceed 1 and the picture
// keeps its size.
TEST(ClipPicture, FittingKeepsTheShapeAndNeverEnlarges)
{
    const std::optional<ClipPicture> picture = ClipPicture::read(pngBytes(400, 100), kPNG);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->fitted(QSize(200, 200)).size(), QSize(200, 50));
    EXPECT_EQ(picture->fitted(QSize(1000, 1000)).size(), QSize(400, 100));
}

TEST(ClipPicture, APictureBeyondTheReadersLimitReadsItsSizeButDoesNotDecode)
{
    // A PNG header claiming 30000 x 30000 pixels (3.6 GB decoded).
    QImage small(1, 1, QImage::Format_ARGB32);
    small.fill(Qt::green);
    // A real one-pixel PNG is patched in place, so everything but the claimed size stays valid.
    QByteArray png = encodedImage(small, "PNG");
    // IHDR's width and height follow the 8-byte signature, the length and "IHDR".
    qToBigEndian(quint32(30000), png.data() + 16);
    // The checksum must be renewed after both numbers are written, because PNG readers reject a
    // header whose CRC does not match. It covers bytes 12 to 28, 4 of type and 13 of data, and is
    // stored right behind them at 29.
    qToBigEndian(quint32(30000), png.data() + 20);
    // The chunk's CRC covers its type and its 13 bytes of data.
    qToBigEndian(crc32(png.constData() + 12, 17), png.data() + 29);
    const std::optional<ClipPicture> picture = ClipPicture::read(png, kPNG);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(30000, 30000));
    // A picture that was read may still decode to a null image, so having a size does not promise
    // pixels; callers must check the image itself.
    EXPECT_TRUE(picture->image().isNull());
}

} // namespace
