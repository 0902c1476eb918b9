// The rules by which a clip's data dictionary becomes what it shows: which
// representation decides, and the title and text each gives.

#include "MenuTestKit.h"
#include "TextCase.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipDisplayContent.h"

#include <gtest/gtest.h>

namespace {

using Source = ClipDisplayContent::Source;

// The type names as QString, the key type of ClipDictionary, so that the tables below can use them
// directly as keys.
const QString kString(ClipboardType::String);
const QString kRTF(ClipboardType::RTF);
const QString kRTFD(ClipboardType::RTFD);
const QString kPDF(ClipboardType::PDF);
const QString kPNG(ClipboardType::PNG);
const QString kTIFF(ClipboardType::TIFF);
const QString kURL(ClipboardType::URL);
const QString kHTML(ClipboardType::HTML);
const QString kFileURL(ClipboardType::FileURL);
const QString kConcealed(ClipboardType::Concealed);
const QString kSvg(ClipboardType::Svg);

// Lets a failed comparison print a name instead of a number. A new Source value needs a case of
// its own: two unlisted values would both read "?" and compare as equal.
const char* sourceName(Source source)
{
    switch (source) {
    case Source::none:
        return "none";
    case Source::concealed:
        return "concealed";
    case Source::tiff:
        return "tiff";
    case Source::png:
        return "png";
    case Source::fileURL:
        return "fileURL";
    case Source::rtf:
        return "rtf";
    case Source::text:
        return "text";
    case Source::invalidText:
        return "invalidText";
    case Source::rtfd:
        return "rtfd";
    case Source::pdf:
        return "pdf";
    case Source::webURL:
        return "webURL";
    case Source::html:
        return "html";
    case Source::svg:
        return "svg";
    }
    return "?";
}

// Each case puts competing representations in one dictionary and names the one that must win, so
// together they pin down the order of precedence. Changing the order in derive shows up as the
// case whose name states the broken pair.
TEST(ClipDisplayContent, TheFirstRepresentationInTheFixedOrderDecides)
{
    // One dictionary with the setting it is read under, and the three results expected of it.
    struct Case {
        const char* name;
        ClipDictionary dictionary;
        bool showPasswordClip;
        Source source;
        // Absent and empty are different results: pictures have an empty title, while a web URL
        // whose bytes are not UTF-8 has none.
        std::optional<QString> title;
        std::optional<QString> text; // absent: no text
    };
    // Also stored under the TIFF key below. The key alone decides the source, and the bytes are
    // not decoded at this stage, which is why "%PDF-" can stand in for a PDF too.
    const QByteArray png = pngBytes(4, 3);
    // Two rules are easy to break here. A concealed entry outranks the rest only while the setting
    // is off; with it on, the clip reads as if the entry were absent. And a file URL or RTF entry
    // that wins but cannot be read ends the search with source none, an empty title and no text,
    // instead of falling through to the plain string beside it. Text that is only white space,
    // such as " \n", does not count as text and leaves the picture to decide.
    const QList<Case> cases{
        {"concealed picture, setting off",
         {{kConcealed, QByteArray()}, {kTIFF, png}, {kString, "secret"}},
         false,
         Source::concealed,
         QStringLiteral("** Concealed type **"),
         QStringLiteral("** Concealed type **")},
        {"concealed text, setting on",
         {{kConcealed, QByteArray()}, {kString, "secret"}},
         true,
         Source::text,
         QStringLiteral("secret"),
         QStringLiteral("secret")},
        // A copy with text shows its text, also with a picture of itself
        // beside it (a spreadsheet's cells); blank text leaves the picture.
        {"text before TIFF",
         {{kTIFF, png}, {kString, "words"}},
         false,
         Source::text,
         q("words"),
         q("words")},
        {"RTF before PNG",
         {{kPNG, png}, {kRTF, "{\\rtf1\\ansi Name}"}, {kString, "Name"}},
         false,
         Source::rtf,
         q("Name"),
         q("Name")},
        {"TIFF before blank text",
         {{kTIFF, png}, {kString, " \n"}},
         false,
         Source::tiff,
         q(""),
         {}},
        {"PNG before file URL",
         {{kPNG, png}, {kFileURL, "file:///a"}},
         false,
         Source::png,
         q(""),
         {}},
        {"file URL before RTF and text",
         {{kFileURL, "file:///tmp/My%20File.txt"}, {kRTF, "{\\rtf1 x}"}, {kString, "t"}},
         false,
         Source::fileURL,
         QStringLiteral("file:///tmp/My File.txt"),
         QStringLiteral("file:///tmp/My File.txt")},
        {"a file URL that makes no URL ends the reading",
         {{kFileURL, "no url here"}, {kString, "text"}},
         false,
         Source::none,
         q(""),
         {}},
        {"RTF before text",
         {{kRTF, "{\\rtf1\\ansi rich words}"}, {kString, "plain words"}},
         false,
         Source::rtf,
         QStringLiteral("rich words"),
         QStringLiteral("rich words")},
        {"RTF that does not read ends the reading",
         {{kRTF, "not rtf at all"}, {kString, "plain words"}},
         false,
         Source::none,
         q(""),
         {}},
        {"plain text", {{kString, "caf\xc3\xa9"}}, false, Source::text, q("café"), q("café")},
        {"plain text that is not UTF-8",
         {{kString, QByteArray("\xff\xfe\xfd", 3)}},
         false,
         Source::invalidText,
         QStringLiteral("Invalid Clip"),
         QStringLiteral("Invalid Clip")},
        {"RTFD before PDF", {{kRTFD, "rtfd"}, {kPDF, "%PDF-"}}, false, Source::rtfd, q(""), {}},
        {"PDF before a web URL",
         {{kPDF, "%PDF-"}, {kURL, "https://a.example"}},
         false,
         Source::pdf,
         q(""),
         {}},
        {"web URL before HTML",
         {{kURL, "https://example.com/x y"}, {kHTML, "<b>x</b>"}},
         false,
         Source::webURL,
         QStringLiteral("https://example.com/x y"),
         QStringLiteral("https://example.com/x y")},
        {"web URL that is not UTF-8",
         {{kURL, QByteArray("\xc3\x28", 2)}},
         false,
         Source::webURL,
         std::nullopt,
         QString()},
        {"HTML shows its markup",
         {{kHTML, "<p>some <b>html</b></p>"}},
         false,
         Source::html,
         QStringLiteral("<p>some <b>html</b></p>"),
         QStringLiteral("<p>some <b>html</b></p>")},
        {"HTML before SVG data",
         {{kSvg, "<svg/>"}, {kHTML, "<svg/>"}},
         false,
         Source::html,
         QStringLiteral("<svg/>"),
         QStringLiteral("<svg/>")},
        {"SVG data alone is a picture", {{kSvg, "<svg/>"}}, false, Source::svg, q(""), {}},
        {"nothing the rules read",
         {{QStringLiteral("com.example.private"), "x"}},
         false,
         Source::none,
         q(""),
         {}},
    };
    for (const Case& c : cases) {
        const ClipDisplayContent content =
            ClipDisplayContent::derive(c.dictionary, c.showPasswordClip);
        // Compared by name so that a failure shows both sources in words.
        EXPECT_STREQ(sourceName(content.source), sourceName(c.source)) << c.name;
        EXPECT_EQ(content.title, c.title) << c.name;
        // Unwraps the styled text to its plain string but keeps absence as absence, so a case
        // expecting no text fails when an empty one is given.
        const std::optional<QString> text =
            content.text ? std::optional<QString>(content.text->string()) : std::nullopt;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// With TIFF and PNG side by side TIFF decides, and pictureData must hold that entry's bytes, not
// the PNG's. The value "tiff bytes" is no real picture, which shows that the data is carried along
// unread; whoever draws it has to cope with data that does not decode.
TEST(ClipDisplayContent, PicturesKeepTheDecidingDataAndNameTheirType)
{
    const QByteArray png = pngBytes(2, 2);
    const ClipDisplayContent content =
        ClipDisplayContent::derive({{kPNG, png}, {kTIFF, QByteArray("tiff bytes")}}, false);
    EXPECT_EQ(content.source, Source::tiff);
    EXPECT_EQ(content.pictureData, QByteArray("tiff bytes"));
    EXPECT_EQ(content.imageType(), QStringLiteral("Tiff"));
    // Note the spelling: "Tiff" is mixed case, unlike "RTFD" and "PDF".
    EXPECT_EQ(ClipDisplayContent::derive({{kRTFD, "x"}}, false).imageType(),
              QStringLiteral("RTFD"));
    EXPECT_EQ(ClipDisplayContent::derive({{kPDF, "x"}}, false).imageType(), QStringLiteral("PDF"));
    // Text has no picture type, and the answer is an empty string.
    EXPECT_TRUE(ClipDisplayContent::derive({{kString, "x"}}, false).imageType().isEmpty());
}

// What the store keeps of a picture names its type; the source read back
// from it names the picture as the data does.
TEST(ClipDisplayContent, APictureTypeNamesItsSource)
{
    // The type as stored, the source it must map to and the name shown for it. A type that is no
    // picture, such as the plain string, and an empty type both map to none, whose name is empty.
    const struct {
        QString type;
        Source source;
        const char* imageType;
    } cases[] = {
        {kTIFF, Source::tiff, "Tiff"}, {kPNG, Source::png, "PNG"}, {kRTFD, Source::rtfd, "RTFD"},
        {kPDF, Source::pdf, "PDF"},    {kSvg, Source::svg, "SVG"}, {kString, Source::none, ""},
        {QString(), Source::none, ""},
    };
    for (const auto& c : cases) {
        // Only the source is set, with no picture data, so imageType and pictureType must work
        // from the source alone.
        ClipDisplayContent content;
        content.source = ClipDisplayContent::pictureSource(c.type);
        EXPECT_EQ(content.source, c.source) << qPrintable(c.type);
        EXPECT_EQ(content.imageType(), QLatin1String(c.imageType)) << qPrintable(c.type);
        // Completes the round trip from type to source and back. Cases with source none are left
        // out, because several types map to it and it cannot give back which one.
        if (c.source != Source::none)
            EXPECT_EQ(content.pictureType(), c.type);
    }
}

// The title is limited by characters as a reader sees them, not by UTF-16 units, so the cut cannot
// split an emoji from its skin tone. The full text is kept beside the shortened title.
TEST(ClipDisplayContent, TitlesOfTextsStopAtTenThousandCharactersTheTextStaysWhole)
{
    // A thumbs-up with a skin tone is one character of two code points
    // (four UTF-16 units).
    const QString thumb = QString::fromUtf8("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd");
    // One below the limit, the limit itself, one above and well above.
    for (int count : {9999, 10000, 10001, 12000}) {
        const QString text = thumb.repeated(count);
        const ClipDisplayContent content = ClipDisplayContent::derive(textDictionary(text), false);
        // With 10001 thumbs the title holds 10000 of them, 10000 x 4 = 40000 units, while the text
        // keeps all 40004. With 9999 the title is whole at 39996 units.
        EXPECT_EQ(content.title->size(), qsizetype(std::min(count, 10000)) * thumb.size()) << count;
        EXPECT_EQ(content.text->string(), text) << count;
    }
}

TEST(ClipDisplayContent, FileURLTitlesAreDecodedTrimmedAndCutInTheMiddle)
{
    // The expected return symbol is written as two adjacent literals because a hex escape takes in
    // every hex digit after it, and the "f" of "file" would become part of "\x8e". CR LF turns
    // into a single symbol, so the carriage return leaves no trace. The long path ends up with 27
    // + 3 + 14 = 44 characters. Percent escapes are decoded as UTF-8, which turns the last input
    // into Cyrillic letters.
    const QList<TextCase> cases{
        {"file:///tmp/a%20b.txt", "file:///tmp/a b.txt"},
        {"  file:///tmp/x  ", "file:///tmp/x"},
        // Several files: each line feed shows as a return symbol.
        {"file:///a\r\nfile:///b", "file:///a\xe2\x8f\x8e"
                                   "file:///b"},
        // 61 characters: the first 27, "..." and the last 14.
        {"file:///home/user/Documents/Projects/Tessarine/notes-2024.txt",
         "file:///home/user/Documents...notes-2024.txt"},
        {"file:///%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82", "file:///привет"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ClipDisplayContent::fileURLTitle(QByteArray(c.input).trimmed()), q(c.expected))
            << c.input;
}

} // namespace
