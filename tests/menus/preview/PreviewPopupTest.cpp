/*
 * Runs the hover controller and the preview widget against a live menu and a local HTTP server. A
 * hover goes through the controller's throttle, which delays showPreview; that call creates the
 * popup and shows it only beside a row in an open menu. The SVG test skips the controller and
 * builds a Preview directly, with a fetcher placed in the services it receives. Showing and
 * fetching both happen later than the call that starts them, so the tests wait for the result.
 */
#include "LoopbackHttpServer.h"
#include "MenuTestKit.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/linkpreview/LinkPreviewFetcher.h"
#include "menus/preview/PopupFrame.h"
#include "menus/preview/Preview.h"
#include "menus/preview/PreviewPopup.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

TEST(HoverPopover, FirstPreviewWaitsLongerThanTheNext)
{
    MenuTestKit kit;
    QMenu menu;
    auto* row =
        new TrayClipRow(makeClip(textDictionary(QStringLiteral("x"))), 0, *kit.services, &menu);
    menu.addAction(row);
    // The menu must be on the screen before the hover, because a row in a closed menu shows no
    // preview.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 2000));
    PreviewPopup controller(kit.services.get());
    EXPECT_DOUBLE_EQ(controller.previewThrottle().minimumDelay(), 1.5);
    QElapsedTimer clock;
    clock.start();
    controller.previewThrottle().throttle([&] { controller.showPreview(row); });
    ASSERT_TRUE(waitFor(
        [&] { return controller.previewPopup() && controller.previewPopup()->isShown(); }, 5000));
    // The delay is 1.5 seconds; the 10 milliseconds below it allow for the coarseness of timers.
    EXPECT_GE(clock.elapsed(), 1490);
    // A "History" clip: the preview without the trigger row, beside the row.
    auto* preview = qobject_cast<Preview*>(controller.previewPopup()->contentWidget());
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->hasTriggerRow());
    // Showing a preview shortens the delay from 1.5 to 0.7 seconds, so moving on to the next row
    // responds sooner.
    EXPECT_DOUBLE_EQ(controller.previewThrottle().minimumDelay(), 0.7);

    // Closing cancels one still waiting.
    controller.closePreview();
    EXPECT_EQ(controller.previewPopup(), nullptr);
    controller.previewThrottle().throttle([&] { controller.showPreview(row); });
    controller.closePreview();
    // The condition is never true, so this lets a full second pass, longer than the 0.7 seconds
    // read above. A call that closePreview had failed to cancel would have created a popup by
    // then.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(controller.previewPopup(), nullptr);
    menu.hide();
}

TEST(HoverPopover, NothingShowsWithoutAnOpenMenu)
{
    MenuTestKit kit;
    QMenu menu;
    auto* row =
        new TrayClipRow(makeClip(textDictionary(QStringLiteral("x"))), 0, *kit.services, &menu);
    PreviewPopup controller(kit.services.get());
    controller.showPreview(row);
    // The popup object is created even so; it just stays hidden. Callers have to ask isShown,
    // since a non-null popup does not mean a visible one.
    ASSERT_TRUE(controller.previewPopup());
    EXPECT_FALSE(controller.previewPopup()->isShown());
}

TEST(RemoteSvgPreview, IsFetchedWithinLimitsAndDrawnFromItsRewrittenDocument)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/logo.svg"),
                 {200, "image/svg+xml",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                  "<script>alert(1)</script><rect width='4' height='4' fill='#0000ff'/></svg>"});
    MenuTestKit kit;
    // Declared before the preview, so it outlives the widget that fetches through it.
    LinkPreviewFetcher fetcher;
    kit.services->linkPreviews = &fetcher;
    Clip clip = makeClip(textDictionary(server.url(QStringLiteral("/logo.svg")).toString()),
                         QStringLiteral("Work"));
    // The clip holds only an address as text; the SVG category is what makes the preview fetch it.
    clip.category = QStringLiteral("SVG");
    Preview preview(kit.services.get());
    preview.item = clip;
    preview.buildView();
    // The pixmap stays empty until the download has arrived and been drawn.
    ASSERT_TRUE(waitFor([&] { return !preview.svgView->pixmap().isNull(); }, 8000));
    // The 4 x 4 drawing is scaled up far enough that (250, 250) falls inside it, and the script
    // element does not keep the rectangle from being drawn. The address stays visible as text
    // afterwards.
    EXPECT_EQ(QColor(preview.svgView->pixmap().toImage().pixel(250, 250)), QColor(0, 0, 255));
    EXPECT_EQ(preview.textView->text(), server.url(QStringLiteral("/logo.svg")).toString());
}

} // namespace
