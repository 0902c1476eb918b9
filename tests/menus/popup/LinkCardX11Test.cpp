// A link clip in a clip menu on a real X server: resting on its row with
// Shift held shows the card of the linked page, here a page served on this
// machine, with its Open Graph title, description and picture.

#include "LoopbackHttpServer.h"
#include "MenuTestKit.h"
#include "Tools.h"
#include "X11Probe.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/linkpreview/LinkPreviewCard.h"
#include "menus/linkpreview/LinkPreviewFetcher.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"
#include "menus/preview/PopupFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

TEST(LinkCardOnX11, RestingOnALinkRowWithShiftShowsThePagesOpenGraphCard)
{
    ASSERT_TRUE(X11Probe::windowManagerManagesNewWindows(10000));
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/story"),
                 {200, "text/html",
                  "<html><head><meta property='og:title' content='Local story'>"
                  "<meta property='og:description' content='Told on this machine.'>"
                  "<meta property='og:image' content='/story.png'></head></html>"});
    server.serve(QStringLiteral("/story.png"), {200, "image/png", pngBytes(320, 160, Qt::magenta)});
    MenuTestKit kit;
    LinkPreviewFetcher fetcher;
    kit.services->linkPreviews = &fetcher;

    const QString link = server.url(QStringLiteral("/story")).toString();
    Clip clip = makeClip({{QString(ClipboardType::URL), link.toUtf8()}});
    clip.category = QStringLiteral("URL");
    QMenu menu;
    auto* other = new PopupClipRow(makeClip(textDictionary(QStringLiteral("plain"))), 0, 0,
                                   *kit.services, &menu);
    auto* row = new PopupClipRow(clip, 1, 0, *kit.services, &menu);
    menu.addAction(other);
    menu.addAction(row);
    ASSERT_TRUE(row->menuItemView()->isShowURLPreview);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    menu.popup(QPoint(200, 200));
    ASSERT_TRUE(
        waitFor([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }, 5000));
    // No page is fetched before the user rests on the row.
    EXPECT_TRUE(server.requests.isEmpty());

    PopupClipRowView* view = row->menuItemView();
    const QPoint centre = view->mapToGlobal(view->rect().center());
    xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    for (int step = 3; step >= 0; --step)
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 4 * step),
                 QString::number(centre.y())});
    const bool shown = waitFor([&] { return view->popover() && view->popover()->isShown(); }, 5000);
    xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    ASSERT_TRUE(shown);

    auto* card = qobject_cast<LinkPreviewCard*>(view->popover()->contentWidget());
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitFor([&] { return !card->urlImg->pixmap().isNull(); }, 10000));
    EXPECT_EQ(card->urlHeading->text(), QStringLiteral("Local story"));
    EXPECT_EQ(card->urlDescription->text(), QStringLiteral("Told on this machine."));
    EXPECT_EQ(QColor(card->urlImg->pixmap().toImage().pixel(4, 4)), QColor(Qt::magenta));
    EXPECT_TRUE(card->isVisible());
    // The card never took the keyboard or the pointer from the menu.
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    EXPECT_EQ(server.requests.count(QStringLiteral("/story")), 1);
    menu.hide();
}

} // namespace
