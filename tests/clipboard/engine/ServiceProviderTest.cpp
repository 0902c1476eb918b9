/*
 * Checks how a selection handed to the service is stored as the newest history clip, and how a
 * file URL is turned into a share request to the shell. Both calls answer with a string that is
 * empty unless there is an error to report. An empty answer can also mean that nothing was done,
 * so the tests look at the stored clip or the shell's calls too.
 */
#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "clipboard/services/ServiceProvider.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <QFile>
#include <QUrl>

class Services : public EngineTestFixture {
protected:
    void SetUp() override
    {
        EngineTestFixture::SetUp();
        createEngine();
        // The provider works on the engine's clipboard, so the engine has to be created first. No
        // system clip is loaded here, and History starts empty.
        provider = std::make_unique<ServiceProvider>(*clipboard);
    }

    std::unique_ptr<ServiceProvider> provider;
};

TEST_F(Services, SelectedTextBecomesAHistoryClip)
{
    ClipboardContent selection;
    selection.setString(ClipboardType::String, QStringLiteral("read https://example.org later"));
    selection.setData(QStringLiteral("dyn.ah62d4rv4gu8y"), "dynamic");
    selection.setData(QStringLiteral("CorePasteboardFlavorType 0x4C4B5344"), "flavour");
    EXPECT_TRUE(provider->service(selection).isEmpty());
    const Clip clip = newestClip();
    // A link in the middle of a sentence is enough to make the clip a URL, while the whole
    // sentence is kept as its text.
    EXPECT_EQ(clip.category, ClipKind::URL);
    EXPECT_EQ(clip.clipText, QStringLiteral("read https://example.org later"));
    EXPECT_EQ(clip.clipDictionary().keys(), QStringList{ClipboardType::String});
    EXPECT_TRUE(systemClipboard.writes().isEmpty());
}

TEST_F(Services, ImageSelectionKeepsNoWebForms)
{
    ClipboardContent selection;
    selection.setString(ClipboardType::String, QStringLiteral("caption"));
    selection.setData(ClipboardType::PNG, "png");
    selection.setData(ClipboardType::HTML, "<img>");
    selection.setData(ClipboardType::WebArchive, "archive");
    EXPECT_TRUE(provider->service(selection).isEmpty());
    const Clip clip = newestClip();
    EXPECT_EQ(clip.category, ClipKind::Image);
    // The image decides the kind, so the caption is not used as the clip's text, though it stays
    // among the stored representations.
    EXPECT_TRUE(clip.clipText.isEmpty());
    EXPECT_EQ(clip.clipDictionary().keys(),
              (QStringList{ClipboardType::PNG, ClipboardType::String}));
}

TEST_F(Services, SelectionWithoutTextIsRefused)
{
    ClipboardContent selection;
    selection.setData(ClipboardType::PNG, "png");
    // The caption in the test above was what let the image through: a selection without a string
    // is turned down, whatever else it holds.
    EXPECT_EQ(provider->service(selection), QStringLiteral("Could not find the text for parsing."));
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);
}

TEST_F(Services, LongTextKeeps2001Characters)
{
    ClipboardContent selection;
    selection.setString(ClipboardType::String, QString(2000, u'a'));
    provider->service(selection);
    EXPECT_EQ(newestClip().clipText.size(), 2000);
    selection.setString(ClipboardType::String, QString(3000, u'b'));
    provider->service(selection);
    // 2000 characters are kept whole and 3000 are cut to 2001, one more than the round number.
    EXPECT_EQ(newestClip().clipText.size(), 2001);
}

TEST_F(Services, ReducedTypesKeepOnlyKnownRepresentations)
{
    settings->setBool(DefaultsKey::ReduceDataTypes, true);
    ClipboardContent selection;
    selection.setString(ClipboardType::String, QStringLiteral("secret"));
    // The marker carries no data; its presence alone counts, and it must survive the reduction
    // that drops the private type and the SVG.
    selection.setData(ClipboardType::Concealed, {});
    selection.setData(QStringLiteral("application/x-private"), "p");
    selection.setData(ClipboardType::Svg, "<svg/>");
    provider->service(selection);
    // A concealed copy is kept in memory as clip 0 only; it is still clip 0.
    EXPECT_EQ(newestClip().clipDictionary().keys(),
              (QStringList{ClipboardType::Concealed, ClipboardType::String}));
}

TEST_F(Services, FileSharingNeedsAnExistingLocalFile)
{
    EXPECT_EQ(provider->uploadFileService(QStringLiteral("not a url at all ::")),
              QStringLiteral("Error: Could not retrieve file URL"));
    EXPECT_TRUE(provider->uploadFileService(QUrl::fromLocalFile(folder.filePath("gone")).toString())
                    .isEmpty());
    // Neither the malformed address nor the missing file may reach the shell; only the first of
    // them yields an error text.
    EXPECT_TRUE(shell.calls.isEmpty());
    // The space in the name checks that the path handed to the shell matches the one on disk after
    // its trip through a URL.
    const QString path = folder.filePath(QStringLiteral("shared file.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(provider->uploadFileService(QUrl::fromLocalFile(path).toString()).isEmpty());
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("share ") + path});
}
