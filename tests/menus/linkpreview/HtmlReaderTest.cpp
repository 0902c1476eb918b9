/*
 * Checks what is read from a page's markup for a link preview: title, description, picture and
 * icon addresses, and the source of its first picture. Each test hands raw bytes to `HtmlReader`
 * with a page address and looks at the result, so no network is involved.
 */
#include "menus/linkpreview/HtmlReader.h"

#include <gtest/gtest.h>

namespace {

// Relative addresses are resolved against this one. The `articles` folder in it tells paths from
// the site's root apart from paths beside the page.
const QUrl kPage(QStringLiteral("https://example.org/articles/one.html"));

TEST(PagePreview, ReadsOpenGraphFirst)
{
    // The Open Graph tags compete with a plain title, a plain description and a picture in the
    // body, and win each time. Runs of spaces in the title shrink to one and the ends are trimmed.
    const QByteArray html = "<html><head><title>Plain title</title>"
                            "<meta property='og:title' content='  Graph   title '>"
                            "<meta name='description' content='plain description'>"
                            "<meta property='og:description' content='graph description'>"
                            "<meta property='og:image' content='/pictures/main.png'>"
                            "<link rel='shortcut icon' href='icon.ico'>"
                            "</head><body><img src='body.png'></body></html>";
    const LinkPreview preview = HtmlReader::readPreview(html, kPage);
    EXPECT_EQ(preview.title, QStringLiteral("Graph title"));
    EXPECT_EQ(preview.description, QStringLiteral("graph description"));
    EXPECT_EQ(preview.imageAddress, QStringLiteral("https://example.org/pictures/main.png"));
    // `icon.ico` has no leading slash, so it lands beside the page under `/articles/`, while
    // `/pictures/main.png` above starts at the root of the site.
    EXPECT_EQ(preview.iconAddress, QStringLiteral("https://example.org/articles/icon.ico"));
    EXPECT_EQ(preview.url, kPage);
}

TEST(PagePreview, FallsBackToTitleAndDescriptionAndTheSitesIcon)
{
    // The entity in the title is decoded, and the capital in `Description` doesn't keep the tag
    // from being found.
    const QByteArray html = "<title>Only &amp; title</title>"
                            "<meta name=\"Description\" content=\"words\">";
    const LinkPreview preview = HtmlReader::readPreview(html, kPage);
    EXPECT_EQ(preview.title, QStringLiteral("Only & title"));
    EXPECT_EQ(preview.description, QStringLiteral("words"));
    EXPECT_TRUE(preview.imageAddress.isEmpty());
    EXPECT_EQ(preview.iconAddress, QStringLiteral("https://example.org/favicon.ico"));
}

TEST(PagePreview, KeepsOnlyWebAddressesAndBoundedTexts)
{
    const QByteArray html = "<meta property='og:image' content='file:///etc/passwd'>"
                            "<link rel='icon' href='javascript:alert(1)'>"
                            "<meta property='og:title' content='" +
                            QByteArray(1000, 'x') + "'>";
    const LinkPreview preview = HtmlReader::readPreview(html, kPage);
    EXPECT_TRUE(preview.imageAddress.isEmpty());
    // An icon that is named but refused stays empty; `/favicon.ico` is not put in its place.
    EXPECT_TRUE(preview.iconAddress.isEmpty());
    EXPECT_EQ(preview.title.size(), HtmlReader::kMaxTitle);
}

TEST(PagePreview, BrokenOrEmptyMarkupGivesNothing)
{
    EXPECT_TRUE(HtmlReader::readPreview(QByteArray(), kPage).title.isEmpty());
    // The quote and the tag are never closed, so the reader reaches the end of the data inside an
    // attribute and still has to return.
    const LinkPreview broken =
        HtmlReader::readPreview("<<<meta property='og:title' content='x", kPage);
    EXPECT_TRUE(broken.description.isEmpty());
}

TEST(FirstPicture, IsTheSourceOfTheFirstImgElement)
{
    // The first `img` decides even when it has no source: the search does not go on to `b.png`.
    EXPECT_EQ(HtmlReader::firstImageSource("<p>a</p><img alt='x'><img src='b.png'>"), std::nullopt);
    EXPECT_EQ(
        HtmlReader::firstImageSource("<div><img src='first.png'></div><img src='second.png'>"),
        QStringLiteral("first.png"));
    EXPECT_EQ(HtmlReader::firstImageSource("<p>no picture</p>"), std::nullopt);
    EXPECT_EQ(HtmlReader::firstImageSource(QByteArray()), std::nullopt);
}

} // namespace
