/*
 * Checks what a clip shows for the clipboard data it holds: its text, file URLs and picture. Most
 * tests archive a small dictionary of clipboard types and bytes, set it on a clip and read it back
 * through the clip's own methods, so archiving and decoding are covered on the way. The cases
 * together fix the order of precedence for the display text: usable plain text comes before file
 * URLs, and RTF before HTML. The last tests check the archive format itself, and the static reads
 * that take a dictionary without a clip.
 */
#include "store/model/Clip.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/ClipRows.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Goes through a real archive rather than handing the clip a dictionary, so a test that reads the
// clip also depends on the decoding.
Clip clipWith(const ClipDictionary& dictionary)
{
    Clip clip;
    ClipRows::setArchive(clip, ClipArchive::archive(dictionary));
    return clip;
}

// Encodes a picture in memory. Its sides differ (4 by 3), so a swapped width and height would show
// in the size checks.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kString = QString(ClipboardType::String);
const QString kFileURL = QString(ClipboardType::FileURL);

TEST(ClipModel, ClipWithoutDataHasNothing)
{
    // No archive was ever set, which is a different state from a damaged one: hasDataDictionary()
    // is false here but true in DamagedArchiveReadsAsEmpty.
    Clip clip;
    EXPECT_FALSE(clip.hasDataDictionary());
    EXPECT_FALSE(clip.data(Clip::textClipboardTypes()).has_value());
    EXPECT_TRUE(clip.fileURLs().isEmpty());
    EXPECT_TRUE(clip.image().isNull());
    EXPECT_EQ(clip.displayText(), QString());
    EXPECT_TRUE(clip.clipboardItems().isEmpty());
}

// A picture alone shows no text; a copy with text beside its picture (a
// spreadsheet's cells) shows its text, and keeps the picture all the same.
TEST(ClipModel, TextWinsOverAPictureOfIt)
{
    const Clip picture = clipWith({{QString(ClipboardType::PNG), pngBytes()}});
    EXPECT_EQ(picture.image().size(), QSize(4, 3));
    EXPECT_EQ(picture.displayText(), QString());

    const Clip clip =
        clipWith({{QString(ClipboardType::PNG), pngBytes()}, {kString, QByteArray("hello")}});
    EXPECT_FALSE(clip.image().isNull());
    EXPECT_EQ(clip.image().size(), QSize(4, 3));
    EXPECT_EQ(clip.displayText(), QStringLiteral("hello"));

    // White space is no text: the picture shows.
    const Clip blank =
        clipWith({{QString(ClipboardType::PNG), pngBytes()}, {kString, QByteArray(" \n")}});
    EXPECT_EQ(blank.displayText(), QString());
}

TEST(ClipModel, PlainTextWinsOverFileURLs)
{
    const Clip clip = clipWith(
        {{kFileURL, QByteArray("file:///tmp/a%20b.txt")}, {kString, QByteArray("the text")}});
    EXPECT_EQ(clip.displayText(), QStringLiteral("the text"));
    ASSERT_EQ(clip.fileURLs().size(), 1);
    // The escape %20 becomes a space when the URL is turned into a local path.
    EXPECT_EQ(clip.fileURLs().front().toLocalFile(), QStringLiteral("/tmp/a b.txt"));
}

TEST(ClipModel, FileURLAloneShowsUnescaped)
{
    const Clip clip = clipWith({{kFileURL, QByteArray("file:///tmp/a%20b.txt")}});
    EXPECT_EQ(clip.displayText(), QStringLiteral("file:///tmp/a b.txt"));
}

TEST(ClipModel, MultiFileCopyKeepsEveryFile)
{
    // One value can carry several URLs, one to a line with CRLF ends. The line starting with # is
    // skipped, the end of the last line adds no empty URL, and the display text joins the two with
    // plain line feeds.
    const Clip clip =
        clipWith({{kFileURL, QByteArray("# comment\r\nfile:///one\r\nfile:///two\r\n")}});
    ASSERT_EQ(clip.fileURLs().size(), 2);
    EXPECT_EQ(clip.displayText(), QStringLiteral("file:///one\nfile:///two"));
}

TEST(ClipModel, BrokenUtf8FallsBackToRichText)
{
    // The bytes 0xff and 0xfe can't occur in UTF-8, so the plain text counts as unreadable and the
    // HTML is shown without its tags.
    const Clip clip = clipWith({{kString, QByteArray("\xff\xfe bad")},
                                {QString(ClipboardType::HTML), QByteArray("<b>bold</b> text")}});
    EXPECT_EQ(clip.displayText(), QStringLiteral("bold text"));
}

TEST(ClipModel, RichTextWhenThereIsNoPlainText)
{
    const Clip rtf =
        clipWith({{QString(ClipboardType::RTF), QByteArray("{\\rtf1\\ansi Hello {\\b world}}")},
                  {QString(ClipboardType::HTML), QByteArray("<p>html</p>")}});
    EXPECT_EQ(rtf.displayText(), QStringLiteral("Hello world"));
    // RTF is preferred over HTML, but only if it parses. Bytes without an RTF header give way to
    // the HTML.
    const Clip brokenRtf = clipWith({{QString(ClipboardType::RTF), QByteArray("not rtf")},
                                     {QString(ClipboardType::HTML), QByteArray("<p>html</p>")}});
    EXPECT_EQ(brokenRtf.displayText(), QStringLiteral("html"));
}

TEST(ClipModel, RemoteClipboardHidesFileURLs)
{
    // The marker's value is empty, so its presence is what counts. With plain text beside it the
    // clip is remote, and its file URL is hidden.
    const Clip remote = clipWith({{QString(ClipboardType::RemoteClipboard), QByteArray()},
                                  {kString, QByteArray("x")},
                                  {kFileURL, QByteArray("file:///tmp/x")}});
    EXPECT_TRUE(remote.isFromRemoteClipboard());
    EXPECT_TRUE(remote.fileURLs().isEmpty());
    // The marker without plain text doesn't make the clip remote, so the file URL stays visible.
    const Clip markerOnly = clipWith({{QString(ClipboardType::RemoteClipboard), QByteArray()},
                                      {kFileURL, QByteArray("file:///tmp/x")}});
    EXPECT_FALSE(markerOnly.isFromRemoteClipboard());
    EXPECT_EQ(markerOnly.fileURLs().size(), 1);
}

TEST(ClipModel, DisplayTextIsTrimmedWithPlainLineEnds)
{
    const Clip clip = clipWith({{kString, QByteArray("  \r\nline one\r\nline two\r\n\t ")}});
    EXPECT_EQ(clip.displayText(), QStringLiteral("line one\nline two"));
}

TEST(ClipModel, TruncatedDisplayTextAt150Characters)
{
    // The limit is inclusive: 150 characters come back whole, while 151 are cut to the first 101,
    // three dots and the last 51. The longer text runs through the alphabet, so a cut made one
    // character off would change the result.
    const QString exactly(150, QLatin1Char('x'));
    EXPECT_EQ(clipWith({{kString, exactly.toUtf8()}}).truncatedDisplayText(), exactly);
    QString longer;
    for (int i = 0; i < 151; ++i)
        longer += QChar(u'a' + i % 26);
    const QString shortened = clipWith({{kString, longer.toUtf8()}}).truncatedDisplayText();
    EXPECT_EQ(shortened, longer.left(101) + QStringLiteral("...") + longer.right(51));
}

TEST(ClipModel, DamagedArchiveReadsAsEmpty)
{
    Clip clip;
    QByteArray archive = ClipArchive::archive(ClipDictionary{{kString, QByteArray("hello")}});
    // Half an archive can't be decoded. The clip still reports that it has data, but reads as an
    // empty dictionary and so shows no text.
    ClipRows::setArchive(clip, archive.left(archive.size() / 2));
    EXPECT_TRUE(clip.hasDataDictionary());
    EXPECT_TRUE(clip.clipDictionary().isEmpty());
    EXPECT_EQ(clip.displayText(), QString());
}

TEST(ClipModel, ArchiveRoundTripAndNullRoot)
{
    // The length 2 is given because the value starts with a zero byte, where a plain C string
    // would end. An unknown type has to survive the round trip too.
    const ClipDictionary dictionary{{kString, QByteArray("abc")},
                                    {QStringLiteral("com.example.private"), QByteArray("\0\1", 2)}};
    const ClipArchive::Decoded decoded = ClipArchive::unarchive(ClipArchive::archive(dictionary));
    ASSERT_FALSE(decoded.damaged());
    ASSERT_TRUE(decoded.dictionary.has_value());
    EXPECT_EQ(*decoded.dictionary, dictionary);
    // An archive of no dictionary is valid: it decodes as undamaged but absent, so callers can
    // tell it from a broken one.
    const ClipArchive::Decoded none =
        ClipArchive::unarchive(ClipArchive::archive(std::optional<ClipDictionary>()));
    EXPECT_FALSE(none.damaged());
    EXPECT_FALSE(none.dictionary.has_value());
}

TEST(ClipModel, DictionaryReadsAgreeWithTheClipsOwn)
{
    const ClipDictionary dictionary{{kFileURL, QByteArray("file:///tmp/a%20b.txt")},
                                    {QString(ClipboardType::RTF), QByteArray("{\\rtf1 rich}")}};
    const Clip clip = clipWith(dictionary);
    EXPECT_EQ(Clip::displayText(dictionary), clip.displayText());
    EXPECT_EQ(Clip::fileURLs(dictionary), clip.fileURLs());
    EXPECT_FALSE(Clip::hasImage(dictionary));
    const ClipDictionary picture{{QString(ClipboardType::PNG), pngBytes()}};
    EXPECT_TRUE(Clip::hasImage(picture));
    EXPECT_EQ(Clip::image(picture).size(), QSize(4, 3));
    // The PNG type alone is not enough for a picture. Its bytes have to be readable as an image.
    EXPECT_FALSE(Clip::hasImage({{QString(ClipboardType::PNG), QByteArray("not a png")}}));
}

} // namespace
