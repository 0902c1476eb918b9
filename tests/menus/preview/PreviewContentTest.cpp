/*
 * Builds preview content from hand-made clips and checks which fields end up filled: text,
 * picture, SVG drawing, CSV rows or a message, along with the information rows beside them. The
 * tests go through contentOf, which hands a clip's dictionaries to PreviewContent::build without
 * any widget. The kind of content follows from the clip's category together with the
 * representations in its dictionary, so clipOf sets the category separately. File tests write real
 * files into a temporary directory and must finish writing them before the content is built,
 * because build reads them from disk.
 */
#include "MenuTestKit.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/preview/PreviewContent.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passes the data dictionary's own size as the byte size, so the size row reflects the clip under
// test. The defaults stand for a history clip with the password setting off; a test that needs the
// trigger row must pass false for withoutTrigger.
PreviewContent contentOf(const Clip& clip, bool withoutTrigger = true, bool showPassword = false)
{
    return PreviewContent::build(clip, clip.clipDictionary(), clip.dataDictionary().size(),
                                 withoutTrigger, showPassword);
}

// The category is assigned after makeClip and overrides whatever that helper chose, so a test can
// pair a category with a dictionary that would not suggest it.
Clip clipOf(const ClipDictionary& dictionary, const QString& category)
{
    Clip clip = makeClip(dictionary);
    clip.category = category;
    return clip;
}

// The limit is inclusive: 1500 characters pass untouched and 1501 are cut.
TEST(PreviewText, FifteenHundredCharactersShowWhole)
{
    const QString exact(1500, QLatin1Char('a'));
    PreviewContent content = contentOf(makeClip(textDictionary(exact)));
    EXPECT_EQ(content.text, exact);
    EXPECT_EQ(content.charValue, QStringLiteral("1500"));
    EXPECT_TRUE(content.imageRemoved);

    // The input has 1501 characters, one over the limit. Its first 1001 are kept and followed by
    // "...", which leaves 1505 - 1001 - 3 = 501 characters after the dots. The shortened text is
    // therefore longer than the input, and the character row counts what is shown, 1505, not the
    // original 1501.
    const QString longer = QString(1001, QLatin1Char('a')) + QString(500, QLatin1Char('b'));
    content = contentOf(makeClip(textDictionary(longer)));
    EXPECT_EQ(content.text.size(), 1505);
    EXPECT_TRUE(content.text.startsWith(QString(1001, QLatin1Char('a')) + QStringLiteral("...")));
    EXPECT_EQ(content.charValue, QStringLiteral("1505"));
}

// An empty text gives no count at all rather than "0", so a caller has to check charValue before
// reading it.
TEST(PreviewText, EmptyTextLeavesTheCharacterRow)
{
    const PreviewContent content = contentOf(makeClip(textDictionary(QString())));
    EXPECT_FALSE(content.charValue.has_value());
}

// The trigger is only expected here because withoutTrigger is false.
TEST(PreviewInformation, RowsComeFromTheClip)
{
    Clip clip = makeClip(textDictionary(QStringLiteral("abc")), QStringLiteral("Work"));
    clip.appName = QStringLiteral("gedit");
    clip.trigger = QStringLiteral(";sig");
    const PreviewContent content = contentOf(clip, false);
    EXPECT_EQ(content.application, QStringLiteral("gedit"));
    EXPECT_EQ(content.date, clip.createdDate);
    EXPECT_EQ(content.trigger, QStringLiteral(";sig"));
    // Stops the test before the next line dereferences an absent size.
    ASSERT_TRUE(content.size);
    EXPECT_TRUE(content.size->endsWith(QStringLiteral(" Bytes")));

    // A clip with an invalid date previews with the current time. The moment is taken before build
    // runs, so the date it gives can only be equal or later.
    Clip undated = clip;
    undated.createdDate = QDateTime();
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(contentOf(undated).date, before);
}

// In a picture clip the character row is reused: its caption becomes "Resolution:" and its value
// the width and height with one decimal each.
TEST(PreviewPicture, ShowsItsResolutionInPoints)
{
    const ClipDictionary dictionary{{QString(ClipboardType::PNG), pngBytes(1024, 768)}};
    const PreviewContent content = contentOf(clipOf(dictionary, QStringLiteral("Image")));
    EXPECT_EQ(content.charCaption, QStringLiteral("Resolution:"));
    EXPECT_EQ(content.charValue, QStringLiteral("1024.0 x 768.0 Pixels"));
    EXPECT_TRUE(content.textRemoved);
    EXPECT_EQ(content.image.size(), QSize(1024, 768));
}

// Cells copied with a picture of themselves preview as their text.
TEST(PreviewPicture, ACopyWithTextShowsItsText)
{
    // Both representations are present and the text wins, so no picture is decoded into the
    // content and the text field stays in place.
    const ClipDictionary dictionary{{QString(ClipboardType::PNG), pngBytes(85, 17)},
                                    {QString(ClipboardType::String), "Name\n"}};
    const PreviewContent content = contentOf(clipOf(dictionary, QStringLiteral("Text")));
    EXPECT_TRUE(content.image.isNull());
    EXPECT_FALSE(content.textRemoved);
    EXPECT_EQ(content.text, QStringLiteral("Name\n"));
}

// The markup "<p></p>" holds no words. With withoutTrigger true the plain string beside it is
// shown and counted, 3 characters for "abc"; with false the text stays empty and the count is
// absent. The flag thus decides more than the trigger row.
TEST(PreviewHtml, EmptyHtmlShowsThePlainTextInHistoryOnly)
{
    const ClipDictionary dictionary{{QString(ClipboardType::HTML), "<p></p>"},
                                    {QString(ClipboardType::String), "abc"}};
    const PreviewContent history = contentOf(makeClip(dictionary), true);
    EXPECT_EQ(history.text, QStringLiteral("abc"));
    EXPECT_EQ(history.charValue, QStringLiteral("3"));
    const PreviewContent other = contentOf(makeClip(dictionary), false);
    EXPECT_TRUE(other.text.isEmpty());
    EXPECT_FALSE(other.charValue.has_value());
}

// Building the content does no download: it records the address in svgAddress, marks the SVG view
// as shown and keeps the address as text until a drawing arrives. Text in the SVG category that is
// no web address, even markup, sets neither.
TEST(PreviewSvg, WebAddressIsFetchedLaterAndShownAsText)
{
    const PreviewContent web = contentOf(clipOf(
        textDictionary(QStringLiteral("https://example.org/logo.svg")), QStringLiteral("SVG")));
    EXPECT_TRUE(web.svgShown);
    EXPECT_EQ(web.svgAddress, QStringLiteral("https://example.org/logo.svg"));
    EXPECT_EQ(web.text, QStringLiteral("https://example.org/logo.svg"));

    const PreviewContent plain = contentOf(
        clipOf(textDictionary(QStringLiteral("<svg>not an address</svg>")), QStringLiteral("SVG")));
    EXPECT_FALSE(plain.svgShown);
    EXPECT_TRUE(plain.svgAddress.isEmpty());
}

TEST(PreviewSvg, FileIsDrawnFromItsRewrittenDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
               "<rect width='10' height='10' fill='red'/></svg>");
    // Closing flushes the document to disk; build opens the file by its path and would otherwise
    // find it empty or cut short.
    file.close();
    const ClipDictionary dictionary{
        {QString(ClipboardType::FileURL), QUrl::fromLocalFile(path).toEncoded()}};
    const PreviewContent content = contentOf(clipOf(dictionary, QStringLiteral("SVG")));
    EXPECT_TRUE(content.svgShown);
    // A 10 x 10 drawing is scaled up to 500 x 500. The size is asserted first so that the pixel at
    // the centre, (250, 250), surely lies inside the image.
    ASSERT_EQ(content.svgImage.size(), QSize(500, 500));
    EXPECT_EQ(QColor(content.svgImage.pixel(250, 250)), QColor(Qt::red));
    EXPECT_TRUE(content.textRemoved);
}

TEST(PreviewFiles, PdfShowsItsFirstPageOrTheMissingFileMessage)
{
    QTemporaryDir dir;
    // The upper-case extension checks that a file is recognised as a PDF whatever the case of its
    // suffix.
    const QString path = dir.filePath(QStringLiteral("Doc.PDF"));
    {
        // The block ends the painter first and then the writer, which completes the PDF before it
        // is read below.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("page one"));
    }
    const ClipDictionary dictionary{
        {QString(ClipboardType::FileURL), QUrl::fromLocalFile(path).toEncoded()}};
    const PreviewContent page = contentOf(clipOf(dictionary, QStringLiteral("Pdf")));
    EXPECT_FALSE(page.image.isNull());
    EXPECT_TRUE(page.textRemoved);

    // The same clip is built again once its file is gone: the URL in the dictionary is unchanged,
    // so only the disk decides between the page and the message.
    QFile::remove(path);
    const PreviewContent missing = contentOf(clipOf(dictionary, QStringLiteral("Pdf")));
    EXPECT_EQ(missing.text, QString::fromLatin1(PreviewContent::kMissingFile));
    EXPECT_TRUE(missing.imageRemoved);
}

// Copied as data rather than as a file: a PDF shows its first page, SVG
// data its drawing.
TEST(PreviewFiles, PdfAndSvgDataShowWhatTheyDraw)
{
    QByteArray pdf;
    {
        // Leaving the block destroys painter, writer and buffer in that order, so the byte array
        // holds a finished document.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Point));
        // Without margins the painter's window is the whole page, and the blue fill reaches every
        // edge.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(painter.window(), Qt::blue);
    }
    const PreviewContent page =
        contentOf(clipOf({{QString(ClipboardType::PDF), pdf}}, QStringLiteral("Pdf")));
    // One point becomes one pixel: a page of 300 x 200 points gives an image of 300 x 200, whose
    // middle is (150, 100).
    ASSERT_EQ(page.image.size(), QSize(300, 200));
    EXPECT_EQ(QColor(page.image.pixel(150, 100)), QColor(Qt::blue));
    EXPECT_TRUE(page.textRemoved);
    EXPECT_FALSE(page.imageRemoved);

    const PreviewContent drawing =
        contentOf(clipOf({{QString(ClipboardType::Svg),
                           "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                           "<rect width='10' height='10' fill='red'/></svg>"}},
                         QStringLiteral("SVG")));
    EXPECT_TRUE(drawing.svgShown);
    ASSERT_EQ(drawing.svgImage.size(), QSize(500, 500));
    EXPECT_EQ(QColor(drawing.svgImage.pixel(250, 250)), QColor(Qt::red));
}

TEST(PreviewFiles, CsvShowsItsRowsAndOtherFilesTheirList)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One row ends in CR LF and the other in LF. Both count as row ends, and the final line feed
    // adds no empty third row.
    file.write("a,b\r\n1,2\n");
    file.close();
    const ClipDictionary table{
        {QString(ClipboardType::FileURL), QUrl::fromLocalFile(csv).toEncoded()}};
    // The category is "Text", so the rows do not depend on a CSV category. The character row names
    // the file type here instead of a count.
    const PreviewContent content = contentOf(clipOf(table, QStringLiteral("Text")));
    EXPECT_EQ(content.csvRows, (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")},
                                                   {QStringLiteral("1"), QStringLiteral("2")}}));
    EXPECT_EQ(content.charCaption, QStringLiteral("File Type:"));
    EXPECT_EQ(content.charValue, QStringLiteral("CSV Document"));

    // Files that are not CSV show their URLs as a list, one per line, with percent escapes
    // decoded: "one%20file.txt" reads "one file.txt".
    const ClipDictionary list{
        {QString(ClipboardType::FileURL), "file:///tmp/one%20file.txt\nfile:///tmp/two.txt"}};
    const PreviewContent files = contentOf(clipOf(list, QStringLiteral("Text")));
    EXPECT_EQ(files.text, QStringLiteral("file:///tmp/one file.txt\nfile:///tmp/two.txt"));
    EXPECT_TRUE(files.imageRemoved);

    QFile::remove(csv);
    // With the CSV category a missing file gives a message of its own, separate from the one for a
    // missing PDF.
    const PreviewContent missing = contentOf(clipOf(table, QStringLiteral("CSV")));
    EXPECT_EQ(missing.text, QString::fromLatin1(PreviewContent::kMissingCsvFile));
}

TEST(PreviewPassword, ConcealedClipShowsOnlyItsMaskWhileTheSettingIsOff)
{
    ClipDictionary dictionary = textDictionary(QStringLiteral("hunter2"));
    // The entry's presence marks the clip as concealed; its value is empty.
    dictionary.insert(QString(ClipboardType::Concealed), QByteArray());
    const PreviewContent masked = contentOf(makeClip(dictionary));
    EXPECT_EQ(masked.text, QStringLiteral("** Concealed type **"));
    // The count is withheld along with the text, since it would give away the length of the
    // password.
    EXPECT_FALSE(masked.charValue.has_value());
    const PreviewContent shown = contentOf(makeClip(dictionary), true, true);
    EXPECT_EQ(shown.text, QStringLiteral("hunter2"));
}

} // namespace
