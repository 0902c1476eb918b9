/*
 * Checks how a view turns a dictionary of clipboard types into a kind, a title and pictures, and
 * how two validators judge typed sizes. The clip tests build a dictionary of raw bytes with the
 * helpers, hand it to loadClip or fromData, and then read the view's public fields. Those fields
 * persist from one load to the next, so a test either starts with a fresh view or checks what an
 * earlier load left behind. The callback given to a view decides whether text is drawn for dark
 * mode. The size tests run one table of strings through both validators.
 */
#include "editors/clipview/ClipView.h"
#include "editors/clipview/ImageSizeValidator.h"
#include "editors/resize/IntegerFieldValidator.h"
#include "foundation/vocabulary/ClipboardTypes.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// The buffer writes straight into the byte array, so the result is complete once save returns. The
// result of save is not checked: a format Qt has no writer for gives an empty array, which then
// fails in the test that uses it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Draws one line of text so that there is a real page to decode. The painter must end before the
// bytes are returned, because only then does the writer finish the document; without that step the
// PDF would be cut short.
QByteArray pdfBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("page"));
    painter.end();
    return bytes;
}

const QString kRtf = QString(ClipboardType::RTF);
const QString kString = QString(ClipboardType::String);

// A literal given as data becomes a QByteArray up to its first NUL, so bytes that contain a NUL
// need an explicit length.
ClipDictionary entries(std::initializer_list<std::pair<QLatin1StringView, QByteArray>> list)
{
    ClipDictionary dictionary;
    for (const auto& [type, data] : list)
        dictionary.insert(QString(type), data);
    return dictionary;
}

// The count is in units, not in QChars: a unit of two QChars repeated 502 times gives a string of
// 1004.
QString repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Whether the picture has a pixel close to the colour.
bool hasPixelNear(const QImage& image, QColor colour)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            // The alpha limit skips the clear ground and faint edge pixels, whose colour says
            // little. Each channel may differ by at most 29, so for white every channel must be at
            // least 226. A null image has no rows and gives false.
            if (pixel.alpha() > 200 && qAbs(pixel.red() - colour.red()) < 30 &&
                qAbs(pixel.green() - colour.green()) < 30 &&
                qAbs(pixel.blue() - colour.blue()) < 30)
                return true;
        }
    return false;
}

// One clip and the state expected after loading it into a fresh view.
struct DecodeCase {
    const char* name;
    ClipDictionary dictionary;
    // Empty when none of the clip's types is one the view reads.
    std::optional<int> menuType;
    // No title and an empty title are different results: a picture sets an empty string, while a
    // URL that is not UTF-8 leaves the optional without a value.
    std::optional<QString> title;
    bool drawnText;    // a 184 x 184 picture of the text
    // A default QSize is -1 x -1 and means that no picture is expected. The value -2 x -2 is just
    // as invalid to Qt and serves as a marker: there must be a picture, but its size is not
    // compared.
    QSize pictureSize; // a decoded picture of this size (with a thumbnail)
};

TEST(ClipView, DecodesTheFirstTypeInItsOrder)
{
    const QString url = QStringLiteral("https://example.org/x");
    // The link takes 21 characters, so the text is 21 + 1 + 1990 = 2012 long. It goes far past the
    // 501 kept for plain text, which shows that a link title is not cut.
    const QString early = url + QLatin1Char(' ') + repeated(QStringLiteral("a"), 1990);
    // Here the link begins at index 601, behind the 501 characters a title keeps, so the clip
    // counts as text and its title is nothing but "a".
    const QString late = repeated(QStringLiteral("a"), 600) + QLatin1Char(' ') + url;
    // "e" with a combining accent is one character.
    const QString accented = QStringLiteral("e\u0301");
    const QByteArray png = encoded(picture(40, 30), "PNG");
    // The first type found decides, even when its data is unreadable: the broken RTF case has "x"
    // as plain text beside it, yet its title is "Invalid Clip", and the unreadable RTFD still
    // counts as an image. The cases of 501 and 502 characters stand on both sides of the title
    // limit. With the combining accent, 502 characters are 1004 QChars and the title keeps 1002 of
    // them.
    const std::vector<DecodeCase> cases = {
        {"RTF before plain text",
         entries({{ClipboardType::RTF, "{\\rtf1\\ansi rich}"}, {ClipboardType::String, "plain"}}),
         ClipView::Text,
         QStringLiteral("rich"),
         true,
         {}},
        {"RTFD before plain text",
         entries({{ClipboardType::RTFD, "not rtfd"}, {ClipboardType::String, "plain"}}),
         ClipView::Image,
         QString(),
         false,
         {}},
        {"501 characters stay whole",
         entries({{ClipboardType::String, repeated(QStringLiteral("b"), 501).toUtf8()}}),
         ClipView::Text,
         repeated(QStringLiteral("b"), 501),
         true,
         {}},
        {"502 keep 501",
         entries({{ClipboardType::String, repeated(QStringLiteral("b"), 502).toUtf8()}}),
         ClipView::Text,
         repeated(QStringLiteral("b"), 501),
         true,
         {}},
        {"characters are what the user sees",
         entries({{ClipboardType::String, repeated(accented, 502).toUtf8()}}),
         ClipView::Text,
         repeated(accented, 501),
         true,
         {}},
        {"a link early keeps the whole text",
         entries({{ClipboardType::String, early.toUtf8()}}),
         ClipView::Link,
         early,
         false,
         {}},
        {"a link late is text",
         entries({{ClipboardType::String, late.toUtf8()}}),
         ClipView::Text,
         late.left(501),
         true,
         {}},
        {"not UTF-8",
         entries({{ClipboardType::String, QByteArray("ab\xff\xfe", 4)}}),
         ClipView::Text,
         QStringLiteral("Invalid Clip"),
         true,
         {}},
        {"RTF that does not read",
         entries({{ClipboardType::RTF, "plain words"}, {ClipboardType::String, "x"}}),
         ClipView::Text,
         QStringLiteral("Invalid Clip"),
         true,
         {}},
        {"PDF", entries({{ClipboardType::PDF, pdfBytes()}}), ClipView::Image, QString(), false,
         QSize(-2, -2)},
        {"PNG", entries({{ClipboardType::PNG, png}}), ClipView::Image, QString(), false,
         QSize(40, 30)},
        {"TIFF", entries({{ClipboardType::TIFF, encoded(picture(7, 9), "TIFF")}}), ClipView::Image,
         QString(), false, QSize(7, 9)},
        {"a PNG that does not decode",
         entries({{ClipboardType::PNG, "\x89PNG broken"}}),
         ClipView::Image,
         QString(),
         false,
         {}},
        {"URL", entries({{ClipboardType::URL, url.toUtf8()}}), ClipView::Link, url, false, {}},
        {"URL not UTF-8",
         entries({{ClipboardType::URL, QByteArray("\xff", 1)}}),
         ClipView::Link,
         std::nullopt,
         false,
         {}},
        {"none of them",
         entries({{ClipboardType::HTML, "<b>x</b>"}}),
         std::nullopt,
         std::nullopt,
         false,
         {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own view, since a clip that does not decode would otherwise show the
        // title or thumbnail of the case before.
        ClipView view([] { return false; });
        view.loadClip(c.dictionary);
        EXPECT_EQ(view.clipDict, c.dictionary);
        EXPECT_EQ(view.menuType, c.menuType);
        EXPECT_EQ(view.clipTitle, c.title);
        // Drawn text is asked about first because those cases leave pictureSize at its default and
        // would otherwise end in the last branch, which expects no picture at all.
        if (c.drawnText) {
            EXPECT_EQ(view.mainImage.size(), QSize(184, 184));
            EXPECT_TRUE(view.thumbImage.isNull());
        } else if (c.pictureSize.isValid()) {
            EXPECT_EQ(view.mainImage.size(), c.pictureSize);
            // The thumbnail is 36 x 36 whatever the shape of the picture, for 40 x 30 as for 7 x
            // 9.
            EXPECT_EQ(view.thumbImage.size(), QSize(36, 36));
        } else if (c.pictureSize == QSize(-2, -2)) {
            // This branch is reached only because isValid is false for negative sizes; a marker
            // with sizes of zero or more would be compared as a real size above.
            EXPECT_FALSE(view.mainImage.isNull());
            EXPECT_EQ(view.thumbImage.size(), QSize(36, 36));
        } else {
            EXPECT_TRUE(view.mainImage.isNull());
            EXPECT_TRUE(view.thumbImage.isNull());
        }
    }
}

TEST(ClipView, WhatDoesNotDecodeKeepsThePreviousValues)
{
    ClipView view([] { return false; });
    view.loadClip(entries({{ClipboardType::PNG, encoded(picture(12, 8), "PNG")}}));
    // QImage shares its pixels until one side changes, so this copy keeps the first thumbnail for
    // the comparison whatever the next load does to the view.
    const QImage thumb = view.thumbImage;
    ASSERT_FALSE(thumb.isNull());
    // A broken picture loses its main picture only.
    view.loadClip(entries({{ClipboardType::PNG, "broken"}}));
    EXPECT_TRUE(view.mainImage.isNull());
    EXPECT_EQ(view.thumbImage, thumb);
    // Nothing readable: title and kind stay.
    view.loadClip(entries({{ClipboardType::String, "text"}}));
    view.loadClip(entries({{ClipboardType::HTML, "<i>x</i>"}}));
    EXPECT_EQ(view.clipTitle, QStringLiteral("text"));
    EXPECT_EQ(view.menuType, ClipView::Text);
}

TEST(ClipView, TheDrawnTextIsWhiteInDarkMode)
{
    // Many wide letters give strokes with solid pixels, which the alpha limit in hasPixelNear
    // needs.
    const QString text = repeated(QStringLiteral("M"), 200);
    ClipView dark([] { return true; });
    dark.makeThumbnail(text);
    EXPECT_TRUE(hasPixelNear(dark.mainImage, Qt::white));
    ClipView light([] { return false; });
    light.makeThumbnail(text);
    EXPECT_FALSE(hasPixelNear(light.mainImage, Qt::white));
    // The ground stays clear.
    EXPECT_EQ(light.mainImage.pixelColor(1, 183).alpha(), 0);
}

// The stored data has no title set here, so the title seen on the view must come from decoding the
// dictionary inside fromData. The other fields have to return from toData unchanged.
TEST(ClipView, CarriesTheStoredClipBothWays)
{
    ClipViewData data;
    data.clipId = 7;
    data.clipDict = entries({{ClipboardType::String, "hello"}});
    data.clipSetName = QStringLiteral("Work");
    data.createdDate = QDateTime::fromMSecsSinceEpoch(1234);
    data.category = QStringLiteral("Text");
    data.isSystemClip = true;
    data.hashKey = 99;
    const std::unique_ptr<ClipView> view = ClipView::fromData(data);
    EXPECT_EQ(view->clipTitle, QStringLiteral("hello"));
    const ClipViewData back = view->toData();
    EXPECT_EQ(back.clipId, 7);
    EXPECT_EQ(back.clipDict, data.clipDict);
    EXPECT_EQ(back.clipSetName, data.clipSetName);
    EXPECT_EQ(back.createdDate, data.createdDate);
    EXPECT_EQ(back.category, data.category);
    EXPECT_TRUE(back.isSystemClip);
    EXPECT_EQ(back.hashKey, 99);
    // An empty store hands over a view without a dictionary.
    const std::unique_ptr<ClipView> empty = ClipView::fromData(ClipViewData());
    EXPECT_FALSE(empty->clipDict);
    EXPECT_EQ(empty->clipSetName, QStringLiteral("History"));
}

TEST(ClipView, ABigTextDecodesQuickly)
{
    // 50 MB of text: the title takes its first characters only.
    QByteArray big(50 * 1024 * 1024, 'w');
    ClipView view([] { return false; });
    QElapsedTimer timer;
    timer.start();
    view.loadClip(entries({{ClipboardType::String, big}}));
    // The letter is a single QChar, so here the length of the string equals the number of
    // characters kept.
    EXPECT_EQ(view.clipTitle->size(), 501);
    // A generous limit: it is there to catch work that grows with the whole text, not to measure
    // speed.
    EXPECT_LT(timer.elapsed(), 5000);
}

struct FieldCase {
    const char* text;
    bool imageSize;   // ImageSizeValidator
    bool resizeField; // IntegerFieldValidator
};

// The pairs 0 and 1, and 100 and 101, mark both ends of the image size range. The resize field
// also takes zero and negative numbers, and "99999" passes where "123456" fails. Twenty nines are
// beyond 64 bits and must be refused, not wrapped round into some smaller number.
TEST(SizeValidators, AcceptOnlyWholeNumbersOfTheirRange)
{
    const FieldCase cases[] = {
        {"", true, true},
        {"1", true, true},
        {"100", true, true},
        {"+7", true, true},
        {"0", false, true},
        {"-5", false, true},
        {"101", false, true},
        {"1.5", false, false},
        {"12a", false, false},
        {" 12", false, false},
        {"12 ", false, false},
        {"-", false, false},
        {"+", false, false},
        {"00012", true, true},
        {"99999", false, true},
        {"123456", false, false},
        {"+1234", false, true},
        {"1,000", false, false},
        {"99999999999999999999", false, false},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ImageSizeValidator::isPartialStringValid(text), c.imageSize);
        EXPECT_EQ(IntegerFieldValidator::isPartialStringValid(text), c.resizeField);
        // QValidator::validate may rewrite its input and move the cursor, so it gets a copy, which
        // is compared with the original afterwards.
        QString input = text;
        int pos = 0;
        // Intermediate counts as a refusal here. The empty string must therefore be fully
        // Acceptable, while a lone "-" must not be.
        EXPECT_EQ(IntegerFieldValidator().validate(input, pos) == QValidator::Acceptable,
                  c.resizeField);
        EXPECT_EQ(input, text);
    }
}

} // namespace
