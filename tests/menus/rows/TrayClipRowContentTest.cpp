/*
 * Clips are built from small data dictionaries, handed to TrayClipRowContent::read, and the result
 * is checked field by field. The four arguments of read are the clip, the row's number, whether
 * concealed text may be shown, and whether a picture is decoded at once. Kind is settled from the
 * data types present, rowText is the shortened form for the row, and value keeps the clip's full
 * text. Large images, PDF pages and SVG drawings all end as a picture fitted into 340 by 50, so
 * those tests check a size and one pixel.
 */
#include "MenuTestKit.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/rows/TrayClipRowContent.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

const QString kString(ClipboardType::String);
const QString kConcealed(ClipboardType::Concealed);

TEST(StatusRowContent, KindFollowsTheClipsData)
{
    struct Case {
        ClipDictionary dictionary;
        TrayClipRowContent::Kind kind;
        QString rowText;
    };
    // Besides the kind, the cases fix how the row's text is cleaned: outer blanks go and CRLF
    // becomes LF, so "  hello\r\nworld  " gives "hello\nworld", and %20 in a file URL reads as a
    // space. Markup is reduced to its words, while a picture or an unknown type leaves the text
    // empty.
    const QList<Case> cases{
        {textDictionary(QStringLiteral("  hello\r\nworld  ")), TrayClipRowContent::Kind::Text,
         QStringLiteral("hello\nworld")},
        {{{QString(ClipboardType::FileURL), "file:///tmp/a%20b.txt"}},
         TrayClipRowContent::Kind::Files,
         QStringLiteral("file:///tmp/a b.txt")},
        {{{QString(ClipboardType::RTF), "{\\rtf1\\ansi rich words}"}},
         TrayClipRowContent::Kind::RichText,
         QStringLiteral("rich words")},
        {{{QString(ClipboardType::HTML), "<p>some <b>html</b></p>"}},
         TrayClipRowContent::Kind::Html,
         QStringLiteral("some html")},
        {{{QString(ClipboardType::PNG), pngBytes(4, 3)}},
         TrayClipRowContent::Kind::Picture,
         QString()},
        // A spreadsheet's cell comes with a picture of itself: its row shows
        // its text. Blank text leaves the picture.
        {{{QString(ClipboardType::PNG), pngBytes(85, 17)},
          {QString(ClipboardType::TIFF), pngBytes(85, 17)},
          {QString(ClipboardType::HTML), "<table><tr><td>Name</td></tr></table>"},
          {kString, "Name\n"}},
         TrayClipRowContent::Kind::Text,
         QStringLiteral("Name")},
        {{{QString(ClipboardType::PNG), pngBytes(4, 3)}, {kString, " \n"}},
         TrayClipRowContent::Kind::Picture,
         QString()},
        {{{QStringLiteral("com.example.private"), "x"}},
         TrayClipRowContent::Kind::Other,
         QString()},
    };
    for (const Case& c : cases) {
        const TrayClipRowContent content =
            TrayClipRowContent::read(makeClip(c.dictionary), 3, false, true);
        // The joined type names tell the cases apart in a failure message, as the cases carry no
        // name of their own.
        EXPECT_EQ(content.kind, c.kind) << c.dictionary.keys().join(',').toStdString();
        EXPECT_EQ(content.rowText, c.rowText) << c.dictionary.keys().join(',').toStdString();
    }
}

TEST(StatusRowContent, LongTextIsCutInTheMiddle)
{
    const QString text = QString(100, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    const TrayClipRowContent content =
        TrayClipRowContent::read(makeClip(textDictionary(text)), 0, false, true);
    // The 200 characters become 155: 101 and 51 kept from the text, and 3 for what joins them.
    // Only rowText is shortened; displayText and value must stay whole.
    EXPECT_EQ(content.rowText.size(), 101 + 3 + 51);
    EXPECT_EQ(content.displayText, text);
    EXPECT_EQ(content.value, text);
}

TEST(StatusRowContent, ConcealedClipIsMaskedOnEveryRowWhileTheSettingIsOff)
{
    ClipDictionary dictionary = textDictionary(QStringLiteral("hunter2"));
    // An empty value is enough, because the presence of the Concealed key marks the clip, not its
    // data.
    dictionary.insert(kConcealed, QByteArray());
    for (int tag : {0, 3}) {
        const TrayClipRowContent masked =
            TrayClipRowContent::read(makeClip(dictionary), tag, false, true);
        EXPECT_EQ(masked.kind, TrayClipRowContent::Kind::Password) << tag;
        EXPECT_EQ(masked.rowText, QStringLiteral("** Concealed type **")) << tag;
        // Its content stays for the row's own actions.
        EXPECT_EQ(masked.value, QStringLiteral("hunter2"));
    }
    const TrayClipRowContent shown = TrayClipRowContent::read(makeClip(dictionary), 0, true, true);
    EXPECT_EQ(shown.kind, TrayClipRowContent::Kind::Text);
    EXPECT_EQ(shown.rowText, QStringLiteral("hunter2"));
}

TEST(StatusRowContent, PicturesFitIn340By50KeepingTheirShape)
{
    // One scale serves both sides, and a picture is never enlarged. 1000 x 200 is limited by its
    // height (50/200 gives 250 x 50), 680 x 100 halves exactly, and 100 x 30 already fits. For 20
    // x 400 the width comes to 2.5 and is rounded to 3.
    EXPECT_EQ(TrayClipRowContent::fittedPictureSize(QSize(1000, 200)), QSize(250, 50));
    EXPECT_EQ(TrayClipRowContent::fittedPictureSize(QSize(680, 100)), QSize(340, 50));
    EXPECT_EQ(TrayClipRowContent::fittedPictureSize(QSize(100, 30)), QSize(100, 30));
    EXPECT_EQ(TrayClipRowContent::fittedPictureSize(QSize(20, 400)), QSize(3, 50));
}

TEST(StatusRowContent, PictureIsDecodedOnlyWhenAskedTo)
{
    const ClipDictionary dictionary{{QString(ClipboardType::PNG), pngBytes(1000, 200)}};
    // With the last argument false the kind is known but the pixels are not read, so a row can be
    // laid out first and decodePictureNow called later.
    TrayClipRowContent content = TrayClipRowContent::read(makeClip(dictionary), 1, false, false);
    EXPECT_TRUE(content.isPicture());
    EXPECT_FALSE(content.pictureDecoded);
    EXPECT_TRUE(content.picture.isNull());
    content.decodePictureNow();
    EXPECT_EQ(content.picture.size(), QSize(250, 50));
}

// A picture beyond what the image reader decodes whole (over 128 MB of
// pixels, as a resize to 10000 x 10000 makes) still gives its row a picture:
// the PNG beside its TIFF is drawn at the row's size as it is read.
TEST(StatusRowContent, APictureTooLargeToDecodeWholeStillShowsOnItsRow)
{
    // At 4 bytes a pixel this is 9000 x 4000 x 4 = 144,000,000 bytes, just above the 134,217,728
    // of 128 MB.
    QImage large(9000, 4000, QImage::Format_RGB32);
    large.fill(QColor(20, 160, 60));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(large.save(&buffer, "PNG"));
    }
    large = QImage();
    // The test means nothing if the reader can decode the picture whole, so that premise is
    // checked first.
    ASSERT_TRUE(QImage::fromData(png).isNull()) << "the reader's limit is higher than thought";
    // The TIFF entry holds no picture, so whatever the row shows must have come from the PNG.
    const ClipDictionary dictionary{{QString(ClipboardType::TIFF), "II*\0 not read"},
                                    {QString(ClipboardType::PNG), png}};
    const TrayClipRowContent content =
        TrayClipRowContent::read(makeClip(dictionary), 1, false, true);
    ASSERT_TRUE(content.isPicture());
    // The height sets the scale: 50/4000 is 1/80, and 9000/80 = 112.5 rounds to 113.
    ASSERT_EQ(content.picture.size(), QSize(113, 50));
    EXPECT_EQ(QColor(content.picture.pixel(50, 25)), QColor(20, 160, 60));
}

// A PDF copied as data, with nothing else to show, is a picture row of its
// first page.
TEST(StatusRowContent, APdfCopiedAsDataIsAPictureOfItsFirstPage)
{
    QByteArray pdf;
    {
        // The block ends before the bytes are used, because the PDF is complete only once the
        // painter has finished. Destruction runs backwards, so painter, writer and buffer close in
        // that order.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(400, 100), QPageSize::Point));
        // Without margins the painter's window is the whole page, so the blue reaches every edge.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(painter.window(), Qt::blue);
    }
    const TrayClipRowContent content =
        TrayClipRowContent::read(makeClip({{QString(ClipboardType::PDF), pdf}}), 1, false, true);
    ASSERT_TRUE(content.isPicture());
    // A page of 400 x 100 points is halved to meet the height of 50.
    EXPECT_EQ(content.picture.size(), QSize(200, 50));
    EXPECT_EQ(QColor(content.picture.pixel(100, 25)), QColor(Qt::blue));
    // Beside a text, the text decides.
    ClipDictionary withText = textDictionary(QStringLiteral("the report"));
    withText.insert(QString(ClipboardType::PDF), pdf);
    EXPECT_EQ(TrayClipRowContent::read(makeClip(withText), 1, false, true).kind,
              TrayClipRowContent::Kind::Text);
}

// SVG data alone is a picture row of its drawing, not an empty row.
TEST(StatusRowContent, SvgDataAloneIsAPictureOfItsDrawing)
{
    const QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'>"
                         "<rect width='400' height='100' fill='#0000ff'/></svg>");
    const TrayClipRowContent content =
        TrayClipRowContent::read(makeClip({{QString(ClipboardType::Svg), svg}}), 1, false, true);
    ASSERT_TRUE(content.isPicture());
    EXPECT_EQ(content.picture.size(), QSize(200, 50));
    EXPECT_EQ(QColor(content.picture.pixel(100, 25)), QColor(Qt::blue));
}

TEST(StatusRowContent, ClipWithoutDataShowsNothing)
{
    Clip clip;
    const TrayClipRowContent content = TrayClipRowContent::read(clip, 0, false, true);
    EXPECT_FALSE(content.hasDictionary);
    EXPECT_EQ(content.kind, TrayClipRowContent::Kind::Other);
    EXPECT_TRUE(content.rowText.isEmpty());
}

} // namespace
