/*
 * Shows link previews and pictures in a card, with pages and images served by a local HTTP server.
 * A test sets `urlStr` or `img`, builds or loads the card, and waits until a label or signal shows
 * that the answer has come. The fetcher does the requests for the card, so its counter also shows
 * when none was made.
 */
#include "LoopbackHttpServer.h"
#include "MenuTestKit.h"
#include "Tools.h"

#include "menus/linkpreview/LinkPreviewCard.h"
#include "menus/linkpreview/LinkPreviewFetcher.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh server and fetcher, so nothing cached or counted carries over. The cards
// are local to the tests and are gone before the fetcher they point to.
class LinkCard : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    LinkPreviewFetcher fetcher;
};

TEST_F(LinkCard, ShowsTheOpenGraphTitleDescriptionAndPictureOfALoopbackPage)
{
    server.serve(QStringLiteral("/article"),
                 {200, "text/html",
                  "<html><head><title>fallback</title>"
                  "<meta property=\"og:title\" content=\"A &lt;b&gt;bold&lt;/b&gt; claim\">"
                  "<meta property=\"og:description\" content=\"What the page says.\">"
                  "<meta property=\"og:image\" content=\"/cover.png\">"
                  "<link rel=\"icon\" href=\"/icon.png\"></head><body></body></html>"});
    server.serve(QStringLiteral("/cover.png"), {200, "image/png", pngBytes(600, 300, Qt::green)});
    server.serve(QStringLiteral("/icon.png"), {200, "image/png", pngBytes(16, 16, Qt::blue)});
    LinkPreviewCard card(&fetcher);
    // The link stands inside other words; the card is expected to pick it out and show the address
    // alone.
    card.urlStr = QStringLiteral("read ") + server.url(QStringLiteral("/article")).toString();
    card.buildView();
    // The card is never shown, so `isVisible()` would be false for every child. `isVisibleTo`
    // tells whether the child would appear if the card did.
    EXPECT_FALSE(card.imgPreview->isVisibleTo(&card));
    card.loadLinkPreview();
    // The picture's address comes from the page, so once the picture is there the page has been
    // read as well.
    ASSERT_TRUE(waitFor([&] { return !card.urlImg->pixmap().isNull(); }, 8000));
    EXPECT_EQ(card.urlHeading->text(), QStringLiteral("A <b>bold</b> claim"));
    // The decoded title contains `<b>` tags. Plain text format makes the label show them as
    // characters instead of setting the word in bold.
    EXPECT_EQ(card.urlHeading->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.urlDescription->text(), QStringLiteral("What the page says."));
    EXPECT_EQ(card.url->text(), server.url(QStringLiteral("/article")).toString());
    // The served picture is 600 wide, so it has to be scaled down to pass.
    EXPECT_LE(card.urlImg->pixmap().width(), 360);
    EXPECT_EQ(QColor(card.urlImg->pixmap().toImage().pixel(5, 5)), QColor(Qt::green));
    // The icon is a request of its own and may arrive after the picture, so it gets its own wait.
    ASSERT_TRUE(waitFor([&] { return !card.urlIcon->pixmap().isNull(); }, 8000));
    EXPECT_FALSE(card.urlProgress->isVisibleTo(&card));
}

TEST_F(LinkCard, MissingTitleAndDescriptionSaySo)
{
    server.serve(QStringLiteral("/bare"), {200, "text/html", "<html><body>x</body></html>"});
    LinkPreviewCard card(&fetcher);
    card.urlStr = server.url(QStringLiteral("/bare")).toString();
    card.loadLinkPreview();
    ASSERT_TRUE(waitFor([&] { return !card.urlHeading->text().isEmpty(); }, 8000));
    EXPECT_EQ(card.urlHeading->text(), QStringLiteral("No title"));
    EXPECT_EQ(card.urlDescription->text(), QStringLiteral("No description"));
}

TEST_F(LinkCard, FailedFetchStopsTheIndicatorAndKeepsTheTexts)
{
    LinkPreviewCard card(&fetcher);
    card.urlStr = server.url(QStringLiteral("/missing")).toString();
    // A text set beforehand shows whether a failed fetch overwrites the heading.
    card.urlHeading->setText(QStringLiteral("as laid out"));
    bool changed = false;
    QObject::connect(&card, &LinkPreviewCard::contentChanged, [&] { changed = true; });
    card.loadLinkPreview();
    ASSERT_TRUE(waitFor([&] { return changed; }, 8000));
    EXPECT_EQ(card.urlHeading->text(), QStringLiteral("as laid out"));
    EXPECT_FALSE(card.urlProgress->isVisibleTo(&card));
}

TEST_F(LinkCard, PictureCardNeverShowsTheLinkPart)
{
    LinkPreviewCard card(&fetcher);
    QImage picture(800, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    card.img = picture;
    card.buildView();
    EXPECT_FALSE(card.urlView->isVisibleTo(&card));
    EXPECT_TRUE(card.imgPreview->isVisibleTo(&card));
    // 800 by 200 is halved to 400 by 100, which keeps the 4 to 1 shape.
    EXPECT_EQ(card.imgPreview->pixmap().size(), QSize(400, 100));
    EXPECT_EQ(fetcher.requestsSent(), 0);
}

} // namespace
