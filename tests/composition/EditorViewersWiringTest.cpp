#include "composition/EditorViewersWiring.h"

#include "clipmanager/viewers/ClipViewerProvider.h"
#include "editors/csv/CSVView.h"
#include "editors/viewers/EditorViewers.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "platform/web/WebHelperClient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The clip manager asks for viewers by the clip kinds the store writes; the
// action menu's SVG window is plugged in. (The SVG viewer is drawn by the web
// helper and is shown by the web helper's own tests.)
TEST(EditorViewersWiring, PlugsTheViewersInByKindAndTheSvgWindowIntoTheActions)
{
    QTemporaryDir dir;
    AppFolders folders(
        AppFolders::Roots{dir.filePath(QStringLiteral("data")), dir.path(), dir.path(), QString()});
    TemporaryFiles files(folders);
    ClipViewerProvider viewers;
    ClipActionWindows windows;
    WebHelperClient webPages({QStringLiteral("/nonexistent/tessarine-web"), QString()});
    const std::unique_ptr<EditorViewers> editors =
        wireEditorViewers(viewers, windows, files, webPages);

    EXPECT_TRUE(viewers.hasViewer(QStringLiteral("CSV")));
    EXPECT_TRUE(viewers.hasViewer(QStringLiteral("SVG")));
    EXPECT_TRUE(bool(windows.openSvg));

    QWidget host;
    QWidget* grid = viewers.makeViewer(
        ClipViewerRequest{QStringLiteral("CSV"), QStringLiteral("file:///tmp/clip.csv")}, &host);
    ASSERT_NE(qobject_cast<CSVView*>(grid), nullptr);
    EXPECT_EQ(grid->parent(), &host);
    EXPECT_EQ(qobject_cast<CSVView*>(grid)->url(), QUrl(QStringLiteral("file:///tmp/clip.csv")));
    EXPECT_EQ(viewers.makeViewer(ClipViewerRequest{QStringLiteral("CSV"), QString()}, &host),
              nullptr)
        << "no URL: the pane says the file was not found";
    EXPECT_EQ(
        viewers.makeViewer(ClipViewerRequest{QStringLiteral("Text"), QStringLiteral("x")}, &host),
        nullptr);
}
