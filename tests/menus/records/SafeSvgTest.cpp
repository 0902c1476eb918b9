/*
 * Passes small hand-written documents to sanitized() and render() and checks what comes back. The
 * cleaning tests look at the returned bytes, where an empty array means that the document was
 * refused. The drawing test looks at single pixels of the returned image.
 */
#include "menus/records/SafeSvg.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SafeSvgDocument, DropsScriptsHandlersAndOutsideReferences)
{
    const QByteArray svg =
        "<?xml version='1.0'?>\n"
        "<?xml-stylesheet href='http://evil.example/s.css'?>\n"
        "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>\n"
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='20' height='20' onload='alert(1)'>"
        "<script>alert(2)</script>"
        "<style>@import url(http://evil.example/x.css);</style>"
        "<foreignObject><div xmlns='http://www.w3.org/1999/xhtml'>hi</div></foreignObject>"
        "<image xlink:href='file:///etc/hostname' width='5' height='5'/>"
        "<image href='https://evil.example/p.png' width='5' height='5'/>"
        "<image xlink:href='data:image/png;base64,AAAA' width='5' height='5'/>"
        "<use xlink:href='#shape'/>"
        "<rect id='shape' width='20' height='20' fill='url(http://evil.example/#g)' "
        "style='fill: blue'/>"
        "<a href='javascript:alert(3)'><text>&lt;tag&gt; text</text></a>"
        "</svg>";
    const QByteArray safe = SafeSvg::sanitized(svg);
    ASSERT_FALSE(safe.isEmpty());
    // The search covers the whole output, so a name left over in a tag, an attribute or a text
    // fails alike. The last entry is "style>" and not "style", because the rectangle's style
    // attribute has to survive while the style element goes.
    for (const char* gone : {"script", "alert", "evil.example", "file:", "foreignObject", "onload",
                             "javascript", "xml-stylesheet", "ENTITY", "style>"}) {
        EXPECT_FALSE(safe.contains(gone)) << gone << "\n" << safe.constData();
    }
    EXPECT_TRUE(safe.contains("data:image/png;base64,AAAA"));
    EXPECT_TRUE(safe.contains("#shape"));
    EXPECT_TRUE(safe.contains("fill: blue"));
    // Text stays text.
    EXPECT_TRUE(safe.contains("&lt;tag&gt; text"));
}

TEST(SafeSvgDocument, RefusesWhatIsNotAnSvgDocument)
{
    EXPECT_TRUE(SafeSvg::sanitized("<html><body/></html>").isEmpty());
    // The closing svg tag arrives while another element is still open, so this is not well-formed
    // XML and nothing is returned, not even the part before the error.
    EXPECT_TRUE(SafeSvg::sanitized("<svg><unclosed></svg>").isEmpty());
    EXPECT_TRUE(SafeSvg::sanitized(QByteArray()).isEmpty());
    EXPECT_TRUE(SafeSvg::sanitized(QByteArray(SafeSvg::kMaxBytes + 1, ' ')).isEmpty());
}

TEST(SafeSvgDocument, DrawsCentredInThePictureKeepingItsShape)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                           "<rect width='20' height='10' fill='#00ff00'/></svg>";
    const QImage picture = SafeSvg::render(svg, QSize(100, 100));
    ASSERT_EQ(picture.size(), QSize(100, 100));
    // A 20 by 10 drawing fits 100 by 100 at five times its size, 100 by 50, and centring puts it
    // between y 25 and y 75. The point (50, 50) is therefore green and (50, 5) lies in the
    // transparent strip above it.
    EXPECT_EQ(QColor(picture.pixel(50, 50)), QColor(0, 255, 0));
    EXPECT_EQ(qAlpha(picture.pixel(50, 5)), 0);
}

} // namespace
