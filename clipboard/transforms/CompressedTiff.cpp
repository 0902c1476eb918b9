/*
 * Writes a QImage as a little-endian TIFF in one growing byte array. Each strip is converted,
 * packed, differenced, compressed and appended, and its offset and length are noted. The directory
 * comes last, since its fields point at strips and arrays already written, and the header is then
 * patched to point at it. Offsets count from the array's first byte, so nothing may be inserted
 * before data already written.
 */
#include "clipboard/transforms/CompressedTiff.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The fields of the image file directory, in the ascending order of their
// tags that the directory lists them in.
enum Tag : quint16 {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    ResolutionUnit = 296,
    Predictor = 317,
    ExtraSamples = 338,
};

enum FieldType : quint16 { Short = 3, Long = 4, Rational = 5 };

constexpr quint16 kDeflate = 8;
constexpr quint16 kHorizontalDifferencing = 2;
constexpr quint16 kBlackIsZero = 1;
constexpr quint16 kRgb = 2;
constexpr quint16 kUnassociatedAlpha = 2;
constexpr quint16 kInch = 2;
// Uncompressed bytes a strip holds (at least one row).
constexpr qsizetype kStripBytes = 256 * 1024;
constexpr int kDeflateLevel = 6;
constexpr quint64 kMaxOffset = std::numeric_limits<quint32>::max();

// An entry takes 12 bytes in the file: 2 for the tag, 2 for the type, 4 for the count and 4 for
// the value.
struct Field {
    quint16 tag;
    quint16 type;
    quint32 count;
    // The value itself when it fits in four bytes, else where it is.
    quint32 value;
};

void append16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// TIFF wants its values on word boundaries.
void alignToWord(QByteArray& out)
{
    if (out.size() % 2 != 0)
        out.append('\0');
}

Field shortField(Tag tag, quint16 value)
{
    // A short sits in the first two bytes of the value.
    return {tag, Short, 1, quint32(value)};
}

Field longField(Tag tag, quint32 value)
{
    return {tag, Long, 1, value};
}

// An array of longs: inline when there is one, else written out.
Field longsField(QByteArray& out, Tag tag, const QList<quint32>& values)
{
    if (values.size() == 1)
        return longField(tag, values.first());
    alignToWord(out);
    // Taken after the padding and before the first value, so that it points at the start of the
    // array.
    const auto at = quint32(out.size());
    for (const quint32 value : values)
        append32(out, value);
    return {tag, Long, quint32(values.size()), at};
}

struct Layout {
    QImage::Format format;
    int samples;
};

Layout layoutOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return {QImage::Format_Grayscale8, 1};
    default:
        break;
    }
    // RGBA8888 is not premultiplied, which matches the unassociated alpha declared in
    // ExtraSamples; a change of one needs a change of the other.
    if (image.hasAlphaChannel())
        return {QImage::Format_RGBA8888, 4};
    return {QImage::Format_RGB888, 3};
}

// Each sample less the same sample of the pixel before it (modulo 256), so
// that smooth rows deflate well.
void differenceRow(uchar* row, qsizetype bytes, int samples)
{
    // Going from the right, the pixel before is still undifferenced when it is subtracted: with
    // one sample, 10 12 15 becomes 10 2 3. The first pixel stays as it is.
    for (qsizetype i = bytes - 1; i >= samples; --i)
        row[i] = uchar(row[i] - row[i - samples]);
}

} // namespace

QByteArray compressedTiff(const QImage& image)
{
    if (image.isNull())
        return {};
    const Layout layout = layoutOf(image);
    const int width = image.width();
    const int height = image.height();
    const qsizetype rowBytes = qsizetype(width) * layout.samples;
    // A 1000-pixel RGB row is 3000 bytes, so a strip gets 262144 / 3000 = 87 rows, and 200 rows
    // make strips of 87, 87 and 26. A row longer than kStripBytes divides to 0 and is raised to 1.
    const int rowsPerStrip = int(std::clamp<qsizetype>(kStripBytes / rowBytes, 1, height));

    // The byte order mark, the number 42 and four bytes held for the directory's offset. The
    // length is given because the literal contains zero bytes.
    QByteArray out("II*\0\0\0\0\0", 8);
    QList<quint32> offsets;
    QList<quint32> counts;
    QByteArray strip;
    for (int top = 0; top < height; top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, height - top);
        const QImage chunk =
            image.copy(0, top, width, rows).convertToFormat(layout.format, Qt::AutoColor);
        if (chunk.isNull())
            return {};
        strip.resize(rowBytes * rows);
        for (int y = 0; y < rows; ++y) {
            uchar* row = reinterpret_cast<uchar*>(strip.data()) + y * rowBytes;
            // Rows are copied one by one because QImage pads its scan lines to four bytes while
            // the strip is packed: 5 RGB pixels are 15 bytes in a 16-byte line.
            std::memcpy(row, chunk.constScanLine(y), size_t(rowBytes));
            differenceRow(row, rowBytes, layout.samples);
        }
        // qCompress puts the uncompressed length before the zlib stream.
        const QByteArray packed = qCompress(strip, kDeflateLevel);
        if (packed.size() <= 4 || quint64(out.size()) + packed.size() > kMaxOffset)
            return {};
        offsets.append(quint32(out.size()));
        counts.append(quint32(packed.size() - 4));
        out.append(packed.constData() + 4, packed.size() - 4);
    }

    QList<Field> fields;
    fields.append(longField(ImageWidth, quint32(width)));
    fields.append(longField(ImageLength, quint32(height)));
    if (layout.samples == 1) {
        fields.append(shortField(BitsPerSample, 8));
    } else {
        alignToWord(out);
        // Three or four shorts take 6 or 8 bytes, too many for the value, so the field holds the
        // offset at which the loop below writes them.
        fields.append({BitsPerSample, Short, quint32(layout.samples), quint32(out.size())});
        for (int i = 0; i < layout.samples; ++i)
            append16(out, 8);
    }
    fields.append(shortField(Compression, kDeflate));
    fields.append(shortField(Photometric, layout.samples == 1 ? kBlackIsZero : kRgb));
    fields.append(longsField(out, StripOffsets, offsets));
    fields.append(shortField(SamplesPerPixel, quint16(layout.samples)));
    fields.append(longField(RowsPerStrip, quint32(rowsPerStrip)));
    fields.append(longsField(out, StripByteCounts, counts));
    // 72 pixels an inch, as a picture on the clipboard has no size of its own.
    alignToWord(out);
    const auto resolution = quint32(out.size());
    append32(out, 72);
    append32(out, 1);
    fields.append({XResolution, Rational, 1, resolution});
    fields.append({YResolution, Rational, 1, resolution});
    fields.append(shortField(PlanarConfiguration, 1));
    fields.append(shortField(ResolutionUnit, kInch));
    fields.append(shortField(Predictor, kHorizontalDifferencing));
    if (layout.samples == 4)
        fields.append(shortField(ExtraSamples, kUnassociatedAlpha));

    alignToWord(out);
    // The directory takes 2 bytes for its count, 12 a field and 4 for the closing zero: 186 bytes
    // for 15 fields. The array only grows, so this check also covers the offsets stored above.
    if (quint64(out.size()) + 6 + 12 * quint64(fields.size()) > kMaxOffset)
        return {};
    // Must come before the directory is appended, while the size is still the offset it will start
    // at.
    qToLittleEndian(quint32(out.size()), out.data() + 4);
    append16(out, quint16(fields.size()));
    for (const Field& field : fields) {
        append16(out, field.tag);
        append16(out, field.type);
        append32(out, field.count);
        // BitsPerSample for several samples is a Short too but holds an offset, so the count has
        // to be tested as well.
        if (field.type == Short && field.count == 1) {
            append16(out, quint16(field.value));
            append16(out, 0);
        } else {
            append32(out, field.value);
        }
    }
    // A next-directory offset of zero ends the chain.
    append32(out, 0);
    return out;
}
