#include "foundation/utilities/LinkDetector.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* first; // nullptr: no link
};

// Punctuation after a link is dropped, but a closing bracket stays when its opening one is inside
// the link, as in Foo_(bar). Position decides which link is first: a bare example.org wins over a
// later https link. Dotted words such as notes.txt or 3.14 are not hosts. The \x63 is a plain c,
// written so because a hex escape swallows any hex digit that follows it.
const Case kCases[] = {
    {"see https://example.org/path?q=1#top for more", "https://example.org/path?q=1#top"},
    {"http://example.com", "http://example.com"},
    {"ftp://files.example.net/pub/", "ftp://files.example.net/pub/"},
    {"open file:///home/user/notes.txt now", "file:///home/user/notes.txt"},
    {"Visit www.example.org.", "http://www.example.org"},
    {"mail me at jane.doe+tag@example.co.uk, please", "mailto:jane.doe+tag@example.co.uk"},
    {"mailto:team@example.org?subject=Hi", "mailto:team@example.org?subject=Hi"},
    {"example.com/docs is the place", "http://example.com/docs"},
    {"sub.domain.example.de:8080/x", "http://sub.domain.example.de:8080/x"},
    {"(see https://en.wikipedia.org/wiki/Foo_(bar)).", "https://en.wikipedia.org/wiki/Foo_(bar)"},
    {"[https://example.org/a]", "https://example.org/a"},
    {"\"https://example.org/quoted\"", "https://example.org/quoted"},
    {"<https://example.org/angle>", "https://example.org/angle"},
    {"Is it https://example.org/? Yes!", "https://example.org/"},
    {"two: https://first.example.com and https://second.example.com", "https://first.example.com"},
    {"first example.org then https://second.example.com", "http://example.org"},
    {"HTTPS://EXAMPLE.ORG/Up", "HTTPS://EXAMPLE.ORG/Up"},
    {"https://b\xC3\xBC\x63her.example/", "https://b\xC3\xBC\x63her.example/"},
    // Not links.
    {"plain words only", nullptr},
    {"notes.txt and main.cpp and v1.2.3", nullptr},
    {"e.g. this and i.e. that", nullptr},
    {"ratio 3.14 and 10.0.0", nullptr},
    {"https:// nothing", nullptr},
    {"a@b", nullptr},
    {"", nullptr},
};

} // namespace

TEST(LinkDetectorTest, TableOfCases)
{
    for (const Case& c : kCases) {
        const std::optional<QUrl> url = firstDetectedURL(QString::fromUtf8(c.text));
        if (!c.first) {
            // The message is evaluated only when the check fails, that is, when url holds a value,
            // so dereferencing it there is valid.
            EXPECT_FALSE(url.has_value()) << c.text << " -> " << qPrintable(url->toString());
            // The comparison below would read the empty url and the null expected string.
            continue;
        }
        ASSERT_TRUE(url.has_value()) << c.text;
        // Both sides pass through QUrl, so spelling it normalises, such as an upper-case scheme or
        // host, makes no difference.
        EXPECT_EQ(url->toString(), QUrl(QString::fromUtf8(c.first)).toString()) << c.text;
    }
}

TEST(LinkDetectorTest, AllLinksInTextOrder)
{
    const QList<QUrl> urls = detectedURLs(
        u"a https://one.example.com b www.two.example.org c three@example.net d four.io/x");
    // Stops before the indexing below when the number of links is wrong.
    ASSERT_EQ(urls.size(), 4);
    EXPECT_EQ(urls[0].toString(), QStringLiteral("https://one.example.com"));
    EXPECT_EQ(urls[1].toString(), QStringLiteral("http://www.two.example.org"));
    EXPECT_EQ(urls[2].toString(), QStringLiteral("mailto:three@example.net"));
    EXPECT_EQ(urls[3].toString(), QStringLiteral("http://four.io/x"));
}

TEST(LinkDetectorTest, LongTextWithoutLinksIsQuick)
{
    // A search that began again at every letter and scanned the rest of the run would take about
    // 200,000 * 200,000 / 2, or 20 billion, steps. No time is measured, so a slow search shows as
    // a slow test, not as a failure.
    const QString text = QString(200000, u'a') + QStringLiteral(" https://end.example.com");
    const auto url = firstDetectedURL(text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host(), QStringLiteral("end.example.com"));
}

TEST(LinkDetectorTest, FirstLinkTellsWhereItStands)
{
    const QString text = QStringLiteral("see (https://example.org/a_(b)). or www.example.com");
    const std::optional<DetectedLink> link = firstDetectedLink(text);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->url, QUrl(QStringLiteral("https://example.org/a_(b)")));
    // Start and length refer to the text as given. The cut leaves out the outer brackets and the
    // full stop but keeps the inner (b).
    EXPECT_EQ(text.mid(link->start, link->length), QStringLiteral("https://example.org/a_(b)"));

    const std::optional<DetectedLink> bare = firstDetectedLink(u"example.com");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->start, 0);
    // Counts the 11 characters that stand in the text, not the 18 of the completed URL.
    EXPECT_EQ(bare->length, 11);
    EXPECT_EQ(bare->url, QUrl(QStringLiteral("http://example.com")));
    EXPECT_FALSE(firstDetectedLink(u"no links here").has_value());
}
