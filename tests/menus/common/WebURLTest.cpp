/*
 * Checks which texts count as web addresses and that a usable URL is made from those alone. The
 * table runs `isWebURL` over accepted and refused texts, and the last test puts the same kinds of
 * text through `webURLFromText`, where a refusal is an invalid URL.
 */
#include "menus/common/WebURL.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool isWeb;
};

class WebAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(WebAddressTest, TellsWebAddresses)
{
    const Case& c = GetParam();
    EXPECT_EQ(isWebURL(QString::fromUtf8(c.text)), c.isWeb) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WebAddressTest,
    ::testing::Values(Case{"https://example.org/page", true}, Case{"http://example.org", true},
                      // Percent-encoded first, so spaces don't spoil an address.
                      Case{"https://example.org/a b c", true}, Case{"", false},
                      // The scheme is compared as written.
                      Case{"HTTPS://example.org", false}, Case{"ftp://example.org/file", false},
                      Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                      Case{"example.org", false}, Case{"just some words", false},
                      Case{"mailto:someone@example.org", false}));

TEST(WebAddress, MakesTheUrlOfAWebAddressOnly)
{
    EXPECT_EQ(webURLFromText(QStringLiteral("https://example.org/a b")).host(),
              QStringLiteral("example.org"));
    EXPECT_FALSE(webURLFromText(QStringLiteral("file:///etc/passwd")).isValid());
    // `QUrl` turns a scheme into lower case when it parses, so a test on the parsed URL would let
    // this one through. The text itself has to be compared.
    EXPECT_FALSE(webURLFromText(QStringLiteral("HTTP://example.org")).isValid());
}

} // namespace
