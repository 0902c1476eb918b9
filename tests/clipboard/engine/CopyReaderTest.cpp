/*
 * Checks how readCopy turns the formats on a clipboard into a captured copy with a kind, a title
 * and a dictionary of the data to keep. Formats without data drop out first, then text, file
 * addresses, links and pictures decide the kind, and the title comes from the text if there is
 * one. An empty dictionary is the sign that there is nothing to store. The function takes only the
 * content, so these tests need no engine or event loop, but files named .svg are looked up on
 * disk.
 */
#include "clipboard/engine/CopyReader.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

ClipboardContent textCopy(const QString& text)
{
    ClipboardContent content;
    content.setString(ClipboardType::String, text);
    return content;
}

// Builds the data of a file copy from local paths. The files need not exist, which several tests
// rely on.
QByteArray fileUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return clipboardDataFromFileUrls(urls);
}

// One text with the kind it must give. When titled is true the title has to be the text unchanged,
// otherwise it has to be empty.
struct KindCase {
    const char* name;
    QString text;
    ClipConstant kind;
    bool titled;
};

} // namespace

class CopyReaderKind : public testing::TestWithParam<KindCase> {};

// The text is the only format in these copies, so nothing but its characters can decide the kind.
TEST_P(CopyReaderKind, TextDecidesKindAndTitle)
{
    const KindCase& c = GetParam();
    const CapturedCopy copy = readCopy(textCopy(c.text));
    EXPECT_EQ(copy.kind, c.kind);
    EXPECT_EQ(copy.title, c.titled ? c.text : QString());
    // The stored bytes are the text as copied: spaces and line ends around it stay, even where
    // they were passed over to find the kind.
    EXPECT_EQ(copy.dictionary.value(ClipboardType::String), c.text.toUtf8());
}

// A text is a link only if it is nothing else: a word in front or a space around it makes it plain
// text. SVG source is found despite leading spaces and capital letters. The names become part of
// the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, CopyReaderKind,
    testing::Values(
        KindCase{"Word", QStringLiteral("hello"), ClipConstant::Text, true},
        KindCase{"OneLink", QStringLiteral("https://example.org/a?b=1"), ClipConstant::URL, true},
        KindCase{"BareHost", QStringLiteral("example.com"), ClipConstant::URL, true},
        KindCase{"WordBeforeLink", QStringLiteral("see https://example.org"), ClipConstant::Text,
                 true},
        KindCase{"LinkWithSpaceAround", QStringLiteral(" https://example.org "), ClipConstant::Text,
                 true},
        // A text that ends in a document's extension is a text:
        // only a copied file (or its data) makes a document.
        KindCase{"PdfName", QStringLiteral("Report.PDF"), ClipConstant::Text, true},
        KindCase{"CsvName", QStringLiteral("table.csv\n"), ClipConstant::Text, true},
        KindCase{"SentenceEndingInPdf", QStringLiteral("Please read the attached report.pdf"),
                 ClipConstant::Text, true},
        KindCase{"SentenceEndingInCsv", QStringLiteral("The figures are in sales 2024.csv"),
                 ClipConstant::Text, true},
        KindCase{"SvgSource", QStringLiteral("  <SVG width=\"1\"><rect/></svg>\n"),
                 ClipConstant::Svg, false}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The limit is on the title alone. The data keeps all 5000 characters, so a paste gives back the
// whole text.
TEST(CopyReader, LongTextKeepsAllDataAndTitlesWith2001Characters)
{
    const QString text(5000, u'x');
    const CapturedCopy copy = readCopy(textCopy(text));
    EXPECT_EQ(copy.kind, ClipConstant::Text);
    EXPECT_EQ(copy.title.size(), 2001);
    EXPECT_EQ(copy.dictionary.value(ClipboardType::String).size(), 5000);
}

TEST(CopyReader, TitleCountsCharactersNotCodeUnits)
{
    // A family emoji is one character of five UTF-16 units.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
    QString text;
    // 2001 of these make 10005 UTF-16 units and still fit. A limit counted in units would cut
    // after 400 of them and leave part of the next one at the end.
    for (int i = 0; i < 2001; ++i)
        text += family;
    EXPECT_EQ(readCopy(textCopy(text)).title, text);
    // One character over the limit is dropped as a whole, so the title ends between two emoji.
    EXPECT_EQ(readCopy(textCopy(text + family)).title, text);
}

// White space with nothing else beside it gives an empty dictionary, which tells the caller that
// there is no clip to make.
TEST(CopyReader, BlankTextWithoutRichTextStoresNothing)
{
    const CapturedCopy copy = readCopy(textCopy(QStringLiteral(" \n\t ")));
    EXPECT_TRUE(copy.dictionary.isEmpty());
    EXPECT_TRUE(copy.title.isEmpty());
}

// Blank plain text must not hide rich text that shows something. The first part keeps both
// formats, and the two after it go through an empty text beside HTML.
TEST(CopyReader, BlankTextWithRichTextIsKept)
{
    ClipboardContent content = textCopy(QStringLiteral(" "));
    content.setData(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("bold words")));
    const CapturedCopy copy = readCopy(content);
    // The blank text stays in the dictionary beside the RTF: white space counts as a text here,
    // unlike the empty string in the next case.
    EXPECT_EQ(copy.dictionary.size(), 2);
    EXPECT_EQ(copy.kind, ClipConstant::Text);

    // An empty text is no text at all: the copy is its markup alone.
    ClipboardContent html = textCopy(QString());
    html.setData(ClipboardType::HTML, "<p>an <b>image</b> caption</p>");
    const CapturedCopy fromHtml = readCopy(html);
    // The key of the plain text is gone. Had it stayed with no data, a paste as plain text could
    // have given nothing.
    EXPECT_EQ(fromHtml.dictionary.keys(), QStringList{QString(ClipboardType::HTML)});
    EXPECT_EQ(fromHtml.kind, ClipConstant::Text);
    EXPECT_EQ(fromHtml.title, QStringLiteral("an image caption"));

    // ... and blank markup alone is kept as it would be without the text.
    ClipboardContent emptyHtml = textCopy(QString());
    emptyHtml.setData(ClipboardType::HTML, "<p></p>");
    const CapturedCopy blank = readCopy(emptyHtml);
    EXPECT_EQ(blank.dictionary.keys(), QStringList{QString(ClipboardType::HTML)});
    // The markup shows no characters, so it is kept but gives neither a text kind nor a title.
    EXPECT_EQ(blank.kind, ClipConstant::Unknown);
}

// Owners offer formats they send no bytes for (an office suite several, a
// browser a picture format beside the one it sends, or an empty text beside
// the cells it copied as a picture): such a format counts as absent, and the
// copy is what its other formats make it. Marker types are there by having
// no data and stay.
TEST(CopyReader, EmptyFormatsCountAsAbsent)
{
    // The kept list names the types that must be left in the dictionary. What is missing from it
    // must have been dropped.
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> types;
        ClipConstant kind;
        QString title;
        QStringList kept;
    };
    const QString text = ClipboardType::String;
    const QString html = ClipboardType::HTML;
    const QString png = ClipboardType::PNG;
    const QString tiff = ClipboardType::TIFF;
    const QString concealed = ClipboardType::Concealed;
    const QString link = QStringLiteral("application/x-openoffice-link");
    // In the first three cases the formats without bytes must not count: an empty text would
    // otherwise hide the picture, and an empty TIFF would be stored with the cell. The last case
    // is the exception: the marker has no bytes either, but losing it would store the password as
    // an ordinary text.
    const Case cases[] = {
        {"a picture with an empty text",
         {{text, {}}, {png, "png"}},
         ClipConstant::Image,
         QString(),
         {png}},
        {"a picture with empty text, markup and private formats",
         {{text, {}}, {html, {}}, {link, {}}, {png, "png"}},
         ClipConstant::Image,
         QString(),
         {png}},
        {"a text with an empty picture format",
         {{html, "<b>cell</b>"}, {tiff, {}}, {text, "cell"}},
         ClipConstant::Text,
         QStringLiteral("cell"),
         {html, text}},
        {"a password with its marker",
         {{concealed, {}}, {text, "hunter2"}},
         ClipConstant::Text,
         QStringLiteral("hunter2"),
         {text, concealed}},
    };
    for (const Case& c : cases) {
        ClipboardContent content;
        for (const auto& [type, data] : c.types)
            content.setData(type, data);
        const CapturedCopy copy = readCopy(content);
        EXPECT_EQ(copy.kind, c.kind) << c.what;
        EXPECT_EQ(copy.title, c.title) << c.what;
        // The dictionary gives its keys in sorted order, so the expected list is sorted too and
        // the cases can be written in the order that reads best.
        QStringList kept = c.kept;
        kept.sort();
        EXPECT_EQ(copy.dictionary.keys(), kept) << c.what;
    }

    // Nothing but empty formats leaves nothing to keep.
    ClipboardContent hollow;
    // With both formats dropped there is no entry left, the same result as for a blank text alone.
    hollow.setData(text, {});
    hollow.setData(png, {});
    EXPECT_TRUE(readCopy(hollow).dictionary.isEmpty());
}

// A text of white space alone beside other formats, with no rich text that
// shows something, counts as an empty text: a picture copied with a space
// beside it is a picture clip, where nothing was kept.
TEST(CopyReader, BlankTextCountsAsAnEmptyOne)
{
    const QString png = ClipboardType::PNG;
    // One space, several spaces, and line breaks with tabs all have to count as blank, not just
    // the single space.
    for (const QString& blank :
         {QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("\n\t ")}) {
        ClipboardContent content = textCopy(blank);
        content.setData(png, "png");
        const CapturedCopy copy = readCopy(content);
        EXPECT_EQ(copy.kind, ClipConstant::Image);
        EXPECT_TRUE(copy.title.isEmpty());
        EXPECT_EQ(copy.dictionary.keys(), QStringList{png});
    }

    // Whatever the other formats are, the copy is what it is with an empty
    // text.
    const QList<QList<QPair<QString, QByteArray>>> others = {
        {},
        {{png, "png"}},
        {{QStringLiteral("chromium/x-web-custom-data"), "private"},
         {QString(ClipboardType::TIFF), "tiff"}},
        {{QString(ClipboardType::Concealed), {}}, {png, "png"}},
        {{QString(ClipboardType::HTML), "<p> </p>"}},
        {{QString(ClipboardType::URL), "https://example.org/"}},
    };
    for (const auto& formats : others) {
        // Two copies that differ in the text alone, one blank and one empty. Comparing them with
        // each other states the rule without naming the right result for every list of formats.
        ClipboardContent withBlank = textCopy(QStringLiteral(" \n"));
        ClipboardContent withEmpty = textCopy(QString());
        for (const auto& [type, data] : formats) {
            withBlank.setData(type, data);
            withEmpty.setData(type, data);
        }
        const CapturedCopy blank = readCopy(withBlank);
        const CapturedCopy empty = readCopy(withEmpty);
        // Names the formats of this round in a failure message, since the loop has no names for
        // its cases.
        SCOPED_TRACE(withEmpty.types().join(u' ').toStdString());
        // Compared as numbers and standard strings so that a failure prints readable values.
        EXPECT_EQ(int(blank.kind), int(empty.kind));
        EXPECT_EQ(blank.title.toStdString(), empty.title.toStdString());
        EXPECT_EQ(blank.dictionary.keys().join(u' ').toStdString(),
                  empty.dictionary.keys().join(u' ').toStdString());
        // The keys were compared for a readable message; this also compares the data under them.
        EXPECT_TRUE(blank.dictionary == empty.dictionary);
    }
}

// With no plain text the title is read from the RTF, or from the HTML if the RTF does not read. If
// neither shows a character, the kind is unknown and the title empty.
TEST(CopyReader, TextThatComesOnlyAsRichTextMakesATextClip)
{
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> types;
        ClipConstant kind;
        QString title;
    };
    const QString rtf = ClipboardType::RTF;
    const QString html = ClipboardType::HTML;
    const Case cases[] = {
        {"RTF",
         {{rtf, "{\\rtf1\\ansi Caf\\'e9 {\\b bold} \\u1055?\\u1088?}"}},
         ClipConstant::Text,
         QStringLiteral("Café bold Пр")},
        {"HTML",
         {{html, "<p>an <b>image</b> caption</p>"}},
         ClipConstant::Text,
         QStringLiteral("an image caption")},
        {"HTML in its own charset",
         {{html, "<meta charset=\"iso-8859-1\"><p>na\xefve</p>"}},
         ClipConstant::Text,
         QStringLiteral("naïve")},
        {"RTF that does not read, beside HTML",
         {{rtf, "not rtf at all"}, {html, "<i>from the page</i>"}},
         ClipConstant::Text,
         QStringLiteral("from the page")},
        {"blank rich text",
         {{rtf, "{\\rtf1\\ansi   }"}, {html, "<p> </p>"}},
         ClipConstant::Unknown,
         QString()},
    };
    for (const Case& c : cases) {
        ClipboardContent content;
        for (const auto& [type, data] : c.types)
            content.setData(type, data);
        const CapturedCopy copy = readCopy(content);
        EXPECT_EQ(copy.kind, c.kind) << c.what;
        EXPECT_EQ(copy.title, c.title) << c.what;
        // All the formats stay in the dictionary, even RTF that does not read and blank markup.
        // Failing to give a title does not remove them.
        EXPECT_EQ(copy.dictionary.size(), c.types.size()) << c.what;
    }

    // A long text titles with its first 2001 characters.
    ClipboardContent longRtf;
    longRtf.setData(rtf, Rtf::fromPlainText(QString(5000, u'r')));
    EXPECT_EQ(readCopy(longRtf).title, QString(2001, u'r'));
}

// The byte FF can't occur in UTF-8. A text that does not decode drops the whole copy, and the good
// HTML beside it does not save it.
TEST(CopyReader, TextThatIsNotUtf8StoresNothing)
{
    ClipboardContent content;
    content.setData(ClipboardType::String, QByteArray("\xff\xfe\x41", 3));
    content.setData(ClipboardType::HTML, "<b>x</b>");
    EXPECT_TRUE(readCopy(content).dictionary.isEmpty());
}

TEST(CopyReader, ImageWithoutTextIsAnImageClip)
{
    for (QLatin1StringView type : {ClipboardType::PNG, ClipboardType::TIFF}) {
        ClipboardContent content;
        // These bytes are no real picture. The kind follows from the type alone, and the data is
        // not decoded at this point.
        content.setData(type, QByteArray(64, '\x01'));
        const CapturedCopy copy = readCopy(content);
        EXPECT_EQ(copy.kind, ClipConstant::Image);
        EXPECT_TRUE(copy.title.isEmpty());
        EXPECT_EQ(copy.dictionary.keys(), QStringList{QString(type)});
    }
}

// Nothing is filtered out by type: a format unknown to the reader is stored as it came, under the
// name it came with.
TEST(CopyReader, EveryRepresentationIsKeptUnderItsType)
{
    ClipboardContent content = textCopy(QStringLiteral("caption"));
    content.setData(ClipboardType::PNG, "png");
    content.setData(QStringLiteral("chromium/x-web-custom-data"), "private");
    content.setData(ClipboardType::Transient, {});
    const CapturedCopy copy = readCopy(content);
    // A text beside the image decides the kind.
    EXPECT_EQ(copy.kind, ClipConstant::Text);
    EXPECT_EQ(copy.title, QStringLiteral("caption"));
    // Text, PNG, the private format and the marker. The marker has no data, so it is looked up by
    // its key and not by its value.
    EXPECT_EQ(copy.dictionary.size(), 4);
    EXPECT_EQ(copy.dictionary.value(QStringLiteral("chromium/x-web-custom-data")), "private");
    EXPECT_TRUE(copy.dictionary.contains(ClipboardType::Transient));
}

// The list of addresses is stored as one value, so all three have to be read back from it. Keeping
// the first address only would still give the right kind and title.
TEST(CopyReader, MultiFileCopyKeepsEveryFile)
{
    ClipboardContent content;
    content.setData(ClipboardType::FileURL,
                    fileUrls({QStringLiteral("/tmp/a one.txt"), QStringLiteral("/tmp/b.txt"),
                              QStringLiteral("/tmp/c.txt")}));
    content.setString(ClipboardType::String,
                      QStringLiteral("/tmp/a one.txt\n/tmp/b.txt\n/tmp/c.txt"));
    const CapturedCopy copy = readCopy(content);
    EXPECT_EQ(copy.kind, ClipConstant::Text);
    EXPECT_EQ(fileUrlsFromClipboardData(copy.dictionary.value(ClipboardType::FileURL)).size(), 3);
    EXPECT_EQ(copy.title, QStringLiteral("/tmp/a one.txt\n/tmp/b.txt\n/tmp/c.txt"));
}

TEST(CopyReader, FileNamesDecideTheKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This file is really written, because an SVG is only accepted if it is there. The PDF and CSV
    // files below are not created: their names are enough.
    const QString svg = dir.filePath(QStringLiteral("drawing.svg"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    file.close();

    ClipboardContent pdf;
    pdf.setData(ClipboardType::FileURL, fileUrls({dir.filePath(QStringLiteral("x.pdf"))}));
    pdf.setString(ClipboardType::String, dir.filePath(QStringLiteral("x.pdf")));
    EXPECT_EQ(readCopy(pdf).kind, ClipConstant::Pdf);
    // A document takes no title from its text, while the SVG and text file copies below do.
    EXPECT_TRUE(readCopy(pdf).title.isEmpty());

    ClipboardContent csv;
    // The extension is in capitals to show that case does not matter.
    csv.setData(ClipboardType::FileURL, fileUrls({dir.filePath(QStringLiteral("Sales.CSV"))}));
    csv.setString(ClipboardType::String, dir.filePath(QStringLiteral("Sales.CSV")));
    EXPECT_EQ(readCopy(csv).kind, ClipConstant::CSV);

    // A text naming a PDF beside the address of another kind of file names
    // no document: the file decides.
    ClipboardContent other;
    other.setData(ClipboardType::FileURL, fileUrls({dir.filePath(QStringLiteral("notes.txt"))}));
    other.setString(ClipboardType::String, QStringLiteral("see notes for report.pdf"));
    EXPECT_EQ(readCopy(other).kind, ClipConstant::Text);
    EXPECT_EQ(readCopy(other).title, QStringLiteral("see notes for report.pdf"));

    ClipboardContent svgFile;
    svgFile.setData(ClipboardType::FileURL, fileUrls({svg}));
    // The text has no extension, so the kind can only come from the file address.
    svgFile.setString(ClipboardType::String, QStringLiteral("drawing"));
    const CapturedCopy copy = readCopy(svgFile);
    EXPECT_EQ(copy.kind, ClipConstant::Svg);
    EXPECT_EQ(copy.title, QStringLiteral("drawing"));

    // The name ends in .svg but there is no such file, so the copy falls back to the kind of its
    // text.
    ClipboardContent missing;
    missing.setData(ClipboardType::FileURL, fileUrls({dir.filePath(QStringLiteral("gone.svg"))}));
    missing.setString(ClipboardType::String, QStringLiteral("gone"));
    EXPECT_EQ(readCopy(missing).kind, ClipConstant::Text);
}

// A file manager's copy of an ".svg" file: the file addresses (text/uri-list
// or x-special/gnome-copied-files) with no text, the path, or the file's
// address as text, which reads as a link. Each is an SVG clip.
TEST(CopyReader, ACopiedSvgFileIsAnSvgClipWhateverTextComesWithIt)
{
    // The file name has a space and an extension in capitals, so the test also covers encoded
    // addresses and the comparison without case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("Drawing one.SVG"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    file.close();
    // An absent text differs from an empty one here, so the text is optional and set only when
    // there is one. The last form is fully encoded, with %20 for the space, which is what lets it
    // pass for a link.
    const struct {
        const char* name;
        std::optional<QString> text;
    } cases[] = {
        {"addresses alone", std::nullopt},
        {"the path", svg},
        {"the file's address", QUrl::fromLocalFile(svg).toString(QUrl::FullyEncoded)},
    };
    for (const auto& c : cases) {
        ClipboardContent content;
        content.setData(ClipboardType::FileURL, fileUrls({svg}));
        if (c.text)
            content.setString(ClipboardType::String, *c.text);
        const CapturedCopy copy = readCopy(content);
        EXPECT_EQ(copy.kind, ClipConstant::Svg) << c.name;
        // The title is the text exactly as it came, even for the encoded address. The file name is
        // not used in place of a missing text.
        EXPECT_EQ(copy.title, c.text.value_or(QString())) << c.name;
        EXPECT_TRUE(copy.dictionary.contains(QString(ClipboardType::FileURL))) << c.name;
    }
}

// A check of the name and of the path's existence would let this pipe through. The reader has to
// make sure that it is a regular file before it opens it.
TEST(CopyReader, CopiedPipeNamedSvgIsNeverOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("trap.svg"));
    // The pipe has no writer, and opening one for reading waits until a writer comes. A reader
    // that opened it would hang here instead of failing a check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ClipboardContent content;
    content.setData(ClipboardType::FileURL, fileUrls({fifo}));
    content.setString(ClipboardType::String, QStringLiteral("trap"));
    // Opening the pipe would block the capture for good.
    EXPECT_EQ(readCopy(content).kind, ClipConstant::Text);
}

// Only the link type is offered, without plain text, so the address has to serve as the title and
// as the source of the kind. Its extension decides between SVG and URL, again without regard to
// case.
TEST(CopyReader, LinkTypeGivesTitleAndSvgKind)
{
    ClipboardContent content;
    content.setString(ClipboardType::URL, QStringLiteral("https://example.org/logo.SVG"));
    const CapturedCopy copy = readCopy(content);
    EXPECT_EQ(copy.kind, ClipConstant::Svg);
    EXPECT_EQ(copy.title, QStringLiteral("https://example.org/logo.SVG"));

    ClipboardContent page;
    page.setString(ClipboardType::URL, QStringLiteral("https://example.org/"));
    EXPECT_EQ(readCopy(page).kind, ClipConstant::URL);
}

// A copy that can't be classified is not thrown away: it keeps its one format and gets the unknown
// kind, so it can still be pasted back where the format is understood.
TEST(CopyReader, UnknownContentIsUnknownKind)
{
    ClipboardContent content;
    content.setData(QStringLiteral("application/x-private"), "data");
    const CapturedCopy copy = readCopy(content);
    EXPECT_EQ(copy.kind, ClipConstant::Unknown);
    EXPECT_EQ(copy.dictionary.size(), 1);
}
