/*
 * Builds single menu rows from clips made in the test and checks what a row settles for itself:
 * whether it is valid, its kind, title, number label, size and pictures. A clip goes through the
 * fixture's helper into a row, which is given the kit's services and settings, and the results are
 * read from the row or from its view. Kind, title and validity can be read as soon as the row is
 * constructed. Thumbnails and previews come later from a worker, so those tests first check that
 * the picture is missing and then wait for it, unless the content was read beforehand.
 */
#include "MenuTestKit.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowPrefetcher.h"
#include "menus/popup/PopupClipRowView.h"

#include <gtest/gtest.h>

namespace {

const QString kString(ClipboardType::String);
const QString kHtml(ClipboardType::HTML);
const QString kRtf(ClipboardType::RTF);
const QString kUrl(ClipboardType::URL);
const QString kWeb(ClipboardType::WebCustomData);

class PasteMenuRow : public ::testing::Test {
protected:
    // Each test gets its own kit. Rows are handed a reference to its services, so the kit has to
    // outlive them; rows held in a test's locals are gone before the fixture is.
    MenuTestKit kit;

    // A null clipText falls back to the clip's string data, while an empty one that isn't null
    // stays empty. With string data "x", QString() gives the clip the text "x", but QString("")
    // leaves it without text, which the cases for empty titles depend on.
    std::unique_ptr<PopupClipRow> item(const ClipDictionary& dictionary, int index = 1,
                                       const QString& clipText = QString(),
                                       const QString& set = QStringLiteral("History"),
                                       int setNumber = 0)
    {
        Clip clip = makeClip(dictionary, set);
        // This has to be set before the row is made, since the row works out its title and
        // validity while it is constructed.
        clip.clipText = clipText.isNull() ? QString::fromUtf8(dictionary.value(kString)) : clipText;
        return std::make_unique<PopupClipRow>(clip, index, setNumber, *kit.services);
    }
};

TEST_F(PasteMenuRow, NumberLabelIsTheIndexInHistoryAndSetDotIndexElsewhere)
{
    EXPECT_EQ(item(textDictionary(QStringLiteral("a")), 3)->numberLabel(), QStringLiteral("3"));
    // Set number 2 and index 0 give "2.0"; in History the set number is left out, so index 3 is
    // just "3".
    EXPECT_EQ(item(textDictionary(QStringLiteral("a")), 0, QString(), QStringLiteral("Work"), 2)
                  ->numberLabel(),
              QStringLiteral("2.0"));
}

TEST_F(PasteMenuRow, RowKindsFollowTheClipsData)
{
    struct Case {
        ClipDictionary dictionary;
        QString clipText;
        bool valid;
        QString itemType;
        QString shown;
    };
    // In the appended cases the string data is only "x", so the count comes from clipText:
    // "a\rb\rc" has two carriage returns and gives 2x, "a\rb" has one and gives 1x.
    const QList<Case> cases{
        {textDictionary(QStringLiteral("plain")), QStringLiteral("plain"), true,
         QStringLiteral("Text"), QStringLiteral("plain")},
        {{{kString, "x"}},
         QStringLiteral("a\rb\rc"),
         true,
         QStringLiteral("Text"),
         QStringLiteral("** (2x) Appended clip **")},
        {{{kString, "x"}},
         QStringLiteral("a\rb"),
         true,
         QStringLiteral("Text"),
         QStringLiteral("** (1x) Appended clip **")},
        // A title that comes out empty with only RTF beside it: no row.
        {{{kString, "x"}, {kRtf, "{\\rtf1 r}"}}, QString(""), false, QString(), QString()},
        {{{kUrl, "https://example.org"}},
         QString(""),
         true,
         QStringLiteral("URL"),
         QStringLiteral("https://example.org")},
        {{{QString(ClipboardType::PNG), "not an image"}}, QString(), false, QString(), QString()},
        {{{QString(ClipboardType::PNG), pngBytes(80, 40)}},
         QString(),
         true,
         QStringLiteral("Image"),
         QString()},
        // Cells copied with a picture of themselves are their text.
        {{{QString(ClipboardType::PNG), pngBytes(85, 17)}, {kString, "Name\n"}},
         QStringLiteral("Name\n"),
         true,
         QStringLiteral("Text"),
         QStringLiteral("Name")},
        {{{kHtml, "<b>hi</b>"}},
         QStringLiteral("hi"),
         true,
         QStringLiteral("Text"),
         QStringLiteral("hi")},
        {{{QStringLiteral("com.example.other"), "x"}}, QString(), false, QString(), QString()},
        {{{QString(ClipboardType::FileURL), "file:///tmp/a%20b.txt"}},
         QString(),
         true,
         QStringLiteral("Text"),
         QStringLiteral("file:///tmp/a b.txt")},
    };
    for (const Case& c : cases) {
        const auto row = item(c.dictionary, 1, c.clipText);
        // The clip's types name the failing case. The two appended cases have the same types, so
        // there the expected title tells them apart.
        const std::string what = c.dictionary.keys().join(',').toStdString();
        EXPECT_EQ(row->isValidClip, c.valid) << what;
        if (!c.valid) {
            // An invalid row has no view, so the loop must go on to the next case before the
            // checks below use it.
            EXPECT_EQ(row->menuItemView(), nullptr) << what;
            continue;
        }
        ASSERT_TRUE(row->menuItemView()) << what;
        EXPECT_EQ(row->itemType, c.itemType) << what;
        // The picture case expects a null string, which Qt treats as equal to an empty title.
        EXPECT_EQ(row->menuItemView()->titleText(), c.shown) << what;
    }
}

TEST_F(PasteMenuRow, WebDocumentRowsWithAPicture)
{
    const ClipDictionary both{{kWeb, "x"}, {kHtml, "<p><img src='a.png'></p>"}, {kString, "words"}};
    const auto withText = item(both, 1, QStringLiteral("words"));
    // The fixed text, cut in the middle to 40: 27 characters, "...", 14.
    EXPECT_EQ(withText->title(), QStringLiteral("** contains text & image fr... google doc **"));
    EXPECT_EQ(withText->clipAttr, QStringLiteral("** contains text & image from google doc **"));

    // The string data is empty although clipText is "x", and the title still names only an image:
    // the wording follows the data. At 36 characters it is under the limit of 40, so it is shown
    // uncut.
    const ClipDictionary onlyPicture{{kWeb, "x"}, {kHtml, "<img src='a.png'>"}, {kString, ""}};
    EXPECT_EQ(item(onlyPicture, 1, QStringLiteral("x"))->title(),
              QStringLiteral("** contains image from google doc **"));

    // Web document data alone doesn't bring the fixed title; without an img in the HTML the row is
    // titled with its words.
    const ClipDictionary noPicture{{kWeb, "x"}, {kHtml, "<p>no</p>"}, {kString, "plain words"}};
    EXPECT_EQ(item(noPicture, 1, QStringLiteral("plain words"))->title(),
              QStringLiteral("plain words"));
}

TEST_F(PasteMenuRow, PasswordIsMaskedOnEveryRowWhileTheSettingIsOff)
{
    ClipDictionary secret = textDictionary(QStringLiteral("hunter2"));
    // The marker's value is empty, so it is the presence of the type that makes the clip a
    // password.
    secret.insert(QString(ClipboardType::Concealed), QByteArray());
    for (int index : {0, 1}) {
        const auto row = item(secret, index);
        EXPECT_EQ(row->menuItemView()->titleText(), QStringLiteral("** Concealed type **"));
    }
    // The setting is turned on before a new row is built, and the title is read from that new row.
    kit.settings->setBool(DefaultsKey::ShowPasswordClip, true);
    EXPECT_EQ(item(secret, 0)->menuItemView()->titleText(), QStringLiteral("hunter2"));
}

TEST_F(PasteMenuRow, LinkTextIsCutTo500Characters)
{
    // The link is 20 + 780 = 800 characters. The clipText "link" is deliberately different, so a
    // title of 500 characters can only come from the link itself.
    Clip clip = makeClip({{kString, "https://example.org/" + QByteArray(780, 'a')}});
    clip.clipText = QStringLiteral("link");
    clip.category = QStringLiteral("URL");
    PopupClipRow row(clip, 0, 0, *kit.services);
    EXPECT_EQ(row.itemType, QStringLiteral("URL"));
    EXPECT_EQ(row.menuItemView()->titleText().size(), 500);
    // Only the title is cut; the row still holds the whole link.
    EXPECT_EQ(row.linkText.size(), 800);
}

TEST_F(PasteMenuRow, TextPreviewIsRenderedAwayFromTheGuiThread)
{
    const auto row = item(textDictionary(QString(7000, QLatin1Char('z'))), 1, QStringLiteral("z"));
    // This is checked right after construction, before waitFor gives the worker time to deliver
    // the rendered text.
    EXPECT_TRUE(row->actImage.isNull());
    ASSERT_TRUE(waitFor([&] { return !row->actImage.isNull(); }, 5000));
    EXPECT_EQ(row->actImage.size(), QSize(184, 184));
    EXPECT_TRUE(row->menuItemView()->isShowImgPreview);
}

TEST_F(PasteMenuRow, RowsAreAsWideAsTheSettingPlus120)
{
    EXPECT_EQ(item(textDictionary(QStringLiteral("a")))->menuItemView()->sizeHint(),
              QSize(410, 23));
    // PNG bytes under the TIFF type are still decoded. The row has its height of 40 at once,
    // before the thumbnail arrives, so the menu's layout needn't wait for the worker.
    const auto picture = item({{QString(ClipboardType::TIFF), pngBytes(10, 10)}});
    EXPECT_EQ(picture->menuItemView()->sizeHint(), QSize(410, 40));
    EXPECT_TRUE(waitFor(
        [&] { return picture->menuItemView()->thumbnail().size() == QSize(36, 36); }, 5000));
}

TEST_F(PasteMenuRow, APictureIsDecodedAwayFromTheGuiThreadAtTheSizesItIsShown)
{
    // A picture larger than any preview: the row keeps neither it nor a
    // copy of its size, only the thumbnail and a preview fitted into 400.
    const auto picture = item({{QString(ClipboardType::PNG), pngBytes(1600, 1200)}});
    ASSERT_TRUE(picture->isValidClip);
    EXPECT_EQ(picture->itemType, QStringLiteral("Image"));
    EXPECT_TRUE(picture->menuItemView()->thumbnail().isNull());
    ASSERT_TRUE(waitFor([&] { return !picture->menuItemView()->thumbnail().isNull(); }, 5000));
    EXPECT_EQ(picture->menuItemView()->thumbnail().size(), QSize(36, 36));
    // 1600x1200 is scaled by a quarter to 400x300, keeping its proportions. There is no second
    // wait, so the preview must be in place once the thumbnail is.
    EXPECT_EQ(picture->actImage.size(), QSize(400, 300));

    // Read ahead, the row shows both at once.
    Clip clip = makeClip({{QString(ClipboardType::PNG), pngBytes(1600, 1200)}});
    const PopupClipRow::Content content = PopupClipRowPrefetcher::readComplete(clip, false);
    PopupClipRow ready(clip, 0, 0, *kit.services, content);
    EXPECT_EQ(ready.menuItemView()->thumbnail().size(), QSize(36, 36));
    EXPECT_EQ(ready.actImage.size(), QSize(400, 300));
    // The content keeps the decoded pictures but not the encoded bytes they were made from.
    EXPECT_TRUE(content->encodedPicture.isEmpty());
    // Its data is not a large archive, so it stays with the row for pastes.
    EXPECT_FALSE(ready.clipDictionary().isEmpty());

    // Data that does not read as a picture gives no row.
    EXPECT_FALSE(item({{QString(ClipboardType::PNG), QByteArray("not a picture")}})->isValidClip);
}

} // namespace
