// A clip manager record built from a stored clip: the picture details, the
// web address of a picture from a browser, the file viewers' link, the
// alphabetical order and the record's equality.

#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/StoredClipData.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipThumbnails.h"
#include "store/model/Clip.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/ClipRows.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The clipboard type constants as QString, the key type these tests use for the entries of a
// ClipDictionary.
const QString kPNG(ClipboardType::PNG);
const QString kURL(ClipboardType::URL);
const QString kString(ClipboardType::String);
const QString kFileURL(ClipboardType::FileURL);

// Encodes a plain green picture as PNG bytes. The tests look at its width and height, never at its
// pixels, so one solid colour is enough.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    return pngData(image);
}

// Builds a clip as the store would hold it: the dictionary is archived and set through ClipRows,
// so fromClip() has to unpack it again. The category defaults to Text, which lets a test see
// whether fromClip() keeps the stored kind or replaces it, as it does with Image for a picture.
Clip stored(const ClipDictionary& dictionary, const QString& appName = QString(),
            const QString& category = QStringLiteral("Text"))
{
    Clip clip;
    clip.appName = appName;
    clip.category = category;
    // A fixed UTC instant keeps the clip independent of the clock and the time zone of the
    // machine.
    clip.createdDate = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    ClipRows::setArchive(clip, ClipArchive::archive(dictionary));
    return clip;
}

// Build rules that count just the given application names as web browsers; the other rules keep
// their defaults.
ManagerClip::BuildRules browsersAre(const QStringList& browsers)
{
    ManagerClip::BuildRules rules;
    // The list is captured by value because the rule outlives this call; a reference to the
    // parameter could dangle by the time fromClip() runs the rule.
    rules.isWebBrowser = [browsers](const QString& name) { return browsers.contains(name); };
    return rules;
}

TEST(ManagerClip, APictureKeepsItsKindSizeAndTheAddressItCameFromInABrowser)
{
    struct Case {
        const char* name;
        QString appName;
        QByteArray url; // empty: no web URL entry
        // The expected address, or no value when the record must not carry one.
        std::optional<QString> clipURL;
    };
    // An address is kept when two things hold together: the application is a browser and the
    // address is a web one. The https address from firefox-esr stays, the same address from the
    // text editor is dropped, and so is an ftp address from firefox-esr.
    const QList<Case> cases{
        {"browser, https address", QStringLiteral("firefox-esr"), "https://example.com/cat.png",
         QStringLiteral("https://example.com/cat.png")},
        {"another application", QStringLiteral("org.gnome.TextEditor"),
         "https://example.com/cat.png", std::nullopt},
        {"browser, not a web address", QStringLiteral("firefox-esr"), "ftp://example.com/x",
         std::nullopt},
        {"browser, no address", QStringLiteral("firefox-esr"), QByteArray(), std::nullopt},
    };
    // Read from its data, and listed by its thumbnail (its data not read).
    for (const bool byThumbnail : {false, true})
        for (const Case& c : cases) {
            // The PNG is 64 by 48, two different numbers, so a swap of width and height would show
            // in the checks below.
            ClipDictionary dictionary{{kPNG, png(64, 48)}};
            if (!c.url.isEmpty())
                dictionary.insert(kURL, c.url);
            Clip clip = stored(dictionary, c.appName);
            ManagerClip::BuildRules rules = browsersAre({QStringLiteral("firefox-esr")});
            // The second pass gives the clip a thumbnail made from the same dictionary and makes
            // the data loader return a null pointer. Whatever the record then holds must come from
            // the thumbnail, yet the same values are expected as in the first pass.
            if (byThumbnail) {
                ClipRows::setThumbnail(clip, ClipThumbnails::make(dictionary));
                rules.storedData = [](const Clip&) { return std::shared_ptr<StoredClipData>(); };
            }
            // The 7 is the number handed in for the record; it must come back as the text "7" in
            // its id.
            const std::optional<ManagerClip> record =
                ManagerClip::fromClip(clip, QStringLiteral("History"), 7, rules);
            ASSERT_TRUE(record) << c.name;
            // The dictionary is present when the data was read and absent when the thumbnail
            // served instead. This check proves that the two passes really took different ways.
            EXPECT_EQ(record->clipDict.has_value(), !byThumbnail) << c.name;
            // The clip was stored with the default category Text, so Image shows that the kind was
            // worked out from the content.
            EXPECT_EQ(record->category, QStringLiteral("Image")) << c.name;
            EXPECT_EQ(record->imgType, QStringLiteral("PNG")) << c.name;
            EXPECT_EQ(record->imgWidth, 64) << c.name;
            EXPECT_EQ(record->imgHeight, 48) << c.name;
            EXPECT_EQ(record->clipTitle, QString(QLatin1String(""))) << c.name;
            EXPECT_FALSE(record->clipAttr) << c.name;
            EXPECT_TRUE(record->thumbSource) << c.name;
            EXPECT_EQ(record->clipURL, c.clipURL) << c.name;
            EXPECT_EQ(record->id, QStringLiteral("7")) << c.name;
        }
}

// A spreadsheet offers the cells it copied as a picture of them too: the
// record is the cells' text (editable in the detail pane), of the clip's own
// kind, with no picture.
TEST(ManagerClip, CopiedCellsAreTheirTextNotTheirPicture)
{
    // All three forms of one copy lie side by side. The PNG alone would make the record an Image,
    // as in the test above; with the text beside it the text has to win.
    const ClipDictionary cells{
        {kPNG, png(85, 17)},
        {QString(ClipboardType::HTML), "<table><tr><td>Name</td></tr></table>"},
        {kString, "Name\n"}};
    const std::optional<ManagerClip> record = ManagerClip::fromClip(
        stored(cells, QStringLiteral("libreoffice-calc")), QStringLiteral("History"), 0, {});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->category, QStringLiteral("Text"));
    EXPECT_FALSE(record->mainImage);
    EXPECT_FALSE(record->thumbSource);
    // The title keeps the line break that ends the copied text; it is not trimmed.
    EXPECT_EQ(record->clipTitle, QStringLiteral("Name\n"));
    ASSERT_TRUE(record->clipAttr);
    EXPECT_EQ(record->clipAttr->string(), QStringLiteral("Name\n"));
}

TEST(ManagerClip, TheFileViewersLinkFollowsTheKindAndTheExtension)
{
    // One clip and the link expected from it; an empty link means that the viewers have nothing to
    // open.
    struct Case {
        const char* name;
        QString category;
        ClipDictionary dictionary;
        QString link;
    };
    // The extension is matched without regard to case, but the link keeps its spelling: Report.PDF
    // stays in capitals and %20 is not decoded. For SVG content the link is the markup itself: a
    // leading byte order mark or leading spaces are dropped, while the line break at the end
    // stays. SVG data goes before text, so "Logo" beside "<svg/>" gives "<svg/>".
    const QList<Case> cases{
        {"PDF in capitals",
         QStringLiteral("Pdf"),
         {{kFileURL, "file:///tmp/Report.PDF"}},
         QStringLiteral("file:///tmp/Report.PDF")},
        {"Pdf kind, other file",
         QStringLiteral("Pdf"),
         {{kFileURL, "file:///tmp/notes.txt"}},
         QString()},
        {"CSV",
         QStringLiteral("CSV"),
         {{kFileURL, "file:///tmp/a%20b.csv"}},
         QStringLiteral("file:///tmp/a%20b.csv")},
        {"SVG file",
         QStringLiteral("SVG"),
         {{kFileURL, "file:///tmp/x.svg"}},
         QStringLiteral("file:///tmp/x.svg")},
        {"SVG at a web address",
         QStringLiteral("SVG"),
         {{kString, "https://example.com/logo.svg"}},
         QStringLiteral("https://example.com/logo.svg")},
        {"SVG with a bare file name", QStringLiteral("SVG"), {{kString, "logo.svg"}}, QString()},
        // The drawing itself, whole: SVG data, SVG markup copied as text.
        {"SVG data",
         QStringLiteral("SVG"),
         {{QString(ClipboardType::Svg), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg/>"}},
         QStringLiteral("<?xml version=\"1.0\"?>\n<svg/>")},
        {"SVG markup as text",
         QStringLiteral("SVG"),
         {{kString, "  <svg width=\"9\"><rect/></svg>\n"}},
         QStringLiteral("<svg width=\"9\"><rect/></svg>\n")},
        {"SVG data and a title as text",
         QStringLiteral("SVG"),
         {{kString, "Logo"}, {QString(ClipboardType::Svg), "<svg/>"}},
         QStringLiteral("<svg/>")},
        {"a text clip", QStringLiteral("Text"), {{kFileURL, "file:///tmp/x.pdf"}}, QString()},
    };
    // The category is passed on as stored because the link depends on it: a .pdf file gives a link
    // under Pdf but none under Text.
    for (const Case& c : cases) {
        const std::optional<ManagerClip> record = ManagerClip::fromClip(
            stored(c.dictionary, QString(), c.category), QStringLiteral("Work"), 0, {});
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->svgStrURL, c.link) << c.name;
    }
}

// SVG data alone shows its drawing on its row, as a PDF copied as data shows
// its first page; its kind stays SVG.
TEST(ManagerClip, SvgDataAloneHasItsDrawingForItsRow)
{
    // The drawing is the clip's one entry, with no PNG and no text, so the row's picture can come
    // from nowhere but the SVG.
    const std::optional<ManagerClip> record = ManagerClip::fromClip(
        stored({{QString(ClipboardType::Svg),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40'/>"}},
               QString(), QStringLiteral("SVG")),
        QStringLiteral("History"), 0, {});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->category, QStringLiteral("SVG"));
    EXPECT_EQ(record->imgType, QStringLiteral("SVG"));
    // Asserted, not just expected, because the next lines dereference it.
    ASSERT_TRUE(record->thumbSource);
    // The size is read from the width and height attributes of the markup, 80 by 40.
    EXPECT_EQ(record->thumbSource->size(), QSize(80, 40));
    EXPECT_FALSE(record->thumbSource->scaled(QSize(36, 36)).isNull());
}

TEST(ManagerClip, AStoredClipWithoutDataGivesNoRecord)
{
    // The date is set and no archive is, so it is the missing data that makes fromClip() return
    // nothing.
    Clip clip;
    clip.createdDate = QDateTime::currentDateTime();
    EXPECT_FALSE(ManagerClip::fromClip(clip, QStringLiteral("History"), 0, {}));
}

TEST(ManagerClip, AlphabeticalOrderIgnoresCaseAndNeverPutsAnUntitledClipFirst)
{
    // Each clip starts from the sample clip and gets just another title; the title may also be
    // missing altogether.
    auto titled = [](std::optional<QString> title) {
        ManagerClip clip = ManagerClip::sampleClip();
        clip.clipTitle = std::move(title);
        return clip;
    };
    EXPECT_TRUE(ManagerClip::alphabeticalOrder(titled(QStringLiteral("Apple")),
                                               titled(QStringLiteral("banana"))));
    // The same pair the other way round. Compared by character code, capitals sort before small
    // letters, so "Apple" and "banana" alone would not prove that case is ignored; the last check
    // does.
    EXPECT_FALSE(ManagerClip::alphabeticalOrder(titled(QStringLiteral("banana")),
                                                titled(QStringLiteral("Apple"))));
    // A missing title must not count as less than "a", or untitled clips would rise to the top of
    // a sorted list.
    EXPECT_FALSE(ManagerClip::alphabeticalOrder(titled(std::nullopt), titled(QStringLiteral("a"))));
    // Titles that differ in case alone are equal, so neither comes before the other. Sorting
    // algorithms need this: a comparison that answers true for equal items breaks their ordering
    // rule.
    EXPECT_FALSE(
        ManagerClip::alphabeticalOrder(titled(QStringLiteral("a")), titled(QStringLiteral("A"))));
}

TEST(ManagerClip, RecordsBuiltApartDifferACopyIsEqualAndHashesAlike)
{
    // Both records come from the same clip with the same arguments, so nothing in the input tells
    // them apart. Equality therefore cannot rest on content: building a record gives it an
    // identity of its own, and copying keeps that identity.
    const Clip clip = stored({{kString, "same"}});
    const std::optional<ManagerClip> one =
        ManagerClip::fromClip(clip, QStringLiteral("History"), 0, {});
    const std::optional<ManagerClip> two =
        ManagerClip::fromClip(clip, QStringLiteral("History"), 0, {});
    // Both must exist before they are dereferenced below.
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(*one == *two);
    const ManagerClip copy = *one;
    EXPECT_TRUE(copy == *one);
    // Equal records need equal hashes, or a QHash or QSet would fail to find a copy of its key.
    EXPECT_EQ(qHash(copy), qHash(*one));
}

} // namespace
