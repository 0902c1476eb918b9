/*
 * Compares the pages that SvgImgLoader builds, character by character, with copies held here. A
 * local file gives an inline document: expectedDocument() puts the SVG between kDocumentHead and
 * kDocumentTail and fills in the script and a policy that carries the script's hash. A web address
 * gives a page with an image tag instead. The other tests pin down which problems reach the
 * console, how a script's outcome is logged, and how SVG markup is told from a location.
 */
#include "editors/svg/SvgImgLoader.h"
#include "editors/viewers/EditorViewers.h"

#include "ConsoleCapture.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The inline document around the SVG's markup, line by line.
const char kDocumentHead[] =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "    <meta charset=\"utf-8\">\n"
    "    <meta http-equiv=\"Content-Security-Policy\" content=\"POLICY\">\n"
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
    "    <style>\n"
    "        html, body {\n"
    "            margin: 0;\n"
    "            padding: 0;\n"
    "            width: 100%;\n"
    "            height: 100%;\n"
    "            overflow: hidden;\n"
    "        }\n"
    "        #svg-container {\n"
    "            width: 100%;\n"
    "            height: 100%;\n"
    "            display: flex;\n"
    "            align-items: center;\n"
    "            justify-content: center;\n"
    "        }\n"
    "    </style>\n"
    "</head>\n"
    "<body>\n"
    "    <div id=\"svg-container\">\n"
    "        ";

// The text between the script tags, down to its first line feed and last spaces. The policy allows
// it by its hash, so a single changed space gives another hash and a browser would refuse the
// script. An svg of width 200 and height 100 without a viewBox gets "0 0 200 100", and one without
// sizes gets "0 0 300 150". The viewBox has to be made before width and height become 100%, and a
// run after a resize finds it already there.
const char kScript[] =
    "\n"
    "        function adjustSVG() {\n"
    "            const svg = document.querySelector('svg');\n"
    "            if (svg) {\n"
    "                // Store original dimensions if not already stored\n"
    "                if (!svg.hasAttribute('data-original-width') && svg.hasAttribute('width')) {\n"
    "                    svg.setAttribute('data-original-width', svg.getAttribute('width'));\n"
    "                }\n"
    "                if (!svg.hasAttribute('data-original-height') && svg.hasAttribute('height')) "
    "{\n"
    "                    svg.setAttribute('data-original-height', svg.getAttribute('height'));\n"
    "                }\n"
    "                \n"
    "                // Create viewBox if it doesn't exist\n"
    "                if (!svg.hasAttribute('viewBox')) {\n"
    "                    const origWidth = svg.hasAttribute('data-original-width') ?\n"
    "                        parseFloat(svg.getAttribute('data-original-width')) : 300;\n"
    "                    const origHeight = svg.hasAttribute('data-original-height') ?\n"
    "                        parseFloat(svg.getAttribute('data-original-height')) : 150;\n"
    "                    svg.setAttribute('viewBox', `0 0 ${origWidth} ${origHeight}`);\n"
    "                }\n"
    "                \n"
    "                // Make SVG responsive\n"
    "                svg.setAttribute('width', '100%');\n"
    "                svg.setAttribute('height', '100%');\n"
    "                svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');\n"
    "            }\n"
    "        }\n"
    "        \n"
    "        // Run immediately and on resize\n"
    "        adjustSVG();\n"
    "        window.addEventListener('resize', adjustSVG);\n"
    "    ";

// SCRIPT touches both tags, because white space between them would count as part of the script and
// change its hash.
const char kDocumentTail[] = "\n"
                             "    </div>\n"
                             "    \n"
                             "    <script>"
                             "SCRIPT"
                             "</script>\n"
                             "</body>\n"
                             "</html>";

// The placeholders are replaced in head and tail before the SVG is put between them, so an SVG
// that happens to contain the word POLICY or SCRIPT stays as it is.
QString expectedDocument(const QString& svg)
{
    // A content security policy names an inline script by the Base64 form of the SHA-256 of its
    // exact bytes.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(kScript), QCryptographicHash::Sha256).toBase64();
    // The hash is the only source allowed for scripts, so inline scripts and event handlers
    // brought in by the SVG are refused. Inline styles stay allowed, since the page has a style
    // block of its own.
    const QString policy =
        QStringLiteral("default-src 'none'; script-src 'sha256-%1'; style-src 'self' "
                       "'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
                       "base-uri 'none'; form-action 'none'")
            .arg(QString::fromLatin1(hash));
    QString head = QString::fromUtf8(kDocumentHead);
    head.replace(QLatin1String("POLICY"), policy);
    QString tail = QString::fromUtf8(kDocumentTail);
    tail.replace(QLatin1String("SCRIPT"), QString::fromUtf8(kScript));
    return head + svg + tail;
}

class SvgImgLoaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when it goes out of scope here, so its bytes are written by the time
        // the caller uses the path.
        return file.fileName();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SvgImgLoaderTest, TheInlineDocumentHoldsTheSvgAsWritten)
{
    // Markup that closes the container or adds scripts goes in unchanged:
    // the page's policy keeps it from running.
    const QString svg = QStringLiteral(
        "<svg width=\"2\" height=\"1\"><script>alert(1)</script></svg></div><script>x()</script>"
        "\u00e9");
    // The space in the name makes the two forms differ: the URL holds "a%20b.svg", the plain path
    // "a b.svg", and both must lead to the same filePath().
    const QString path = write(QStringLiteral("a b.svg"), svg.toUtf8());
    const struct {
        const char* name;
        QString location;
    } cases[] = {
        {"file URL", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)},
        {"plain path", path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SvgImgLoader> loader = SvgImgLoader::create(c.location);
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->filePath(), path);
        // Compared as std::string, so that a mismatch is printed as readable text.
        EXPECT_EQ(loader->htmlString().toStdString(), expectedDocument(svg).toStdString());
    }
}

TEST_F(SvgImgLoaderTest, TheImageTagPagePointsAtTheEncodedLocation)
{
    // The space, the quote and the angle brackets must come out as %20, %22, %3C and %3E. A bare
    // quote would end the src attribute early.
    const std::optional<SvgImgLoader> loader =
        SvgImgLoader::create(QStringLiteral("https://example.com/a b\".svg?x=<y>"));
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->imageTagPage(),
              QStringLiteral("<html>\n"
                             "<head>\n"
                             "    <style>\n"
                             "        body, html {\n"
                             "            margin: 0;\n"
                             "            padding: 0;\n"
                             "            height: 100%;\n"
                             "            width: 100%;\n"
                             "            display: flex;\n"
                             "            justify-content: center;\n"
                             "            align-items: center;\n"
                             "            background-color: transparent;\n"
                             "        }\n"
                             "        img {\n"
                             "            width: 500px;\n"
                             "            height: 500px;\n"
                             "        }\n"
                             "    </style>\n"
                             "</head>\n"
                             "<body>\n"
                             "    <img src=\"https://example.com/a%20b%22.svg?x=%3Cy%3E\" />\n"
                             "</body>\n"
                             "</html>"));
}

TEST_F(SvgImgLoaderTest, ProblemsAreOneConsoleLineEach)
{
    {
        ConsoleCapture console;
        // An empty location gives no loader at all, whereas the unreadable files below do give one
        // and fail only when the document is asked for.
        EXPECT_FALSE(SvgImgLoader::create(QString()));
        EXPECT_EQ(console.lines(), QStringList{"Invalid URL format"});
    }
    // In the second file the byte E9 begins a longer UTF-8 sequence, but "<" follows it, so the
    // file cannot be decoded.
    const struct {
        const char* name;
        QString location;
    } unreadable[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.svg"))},
        {"not UTF-8", write(QStringLiteral("latin.svg"), "<svg>\xe9</svg>")},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the count of one line covers this case alone.
        ConsoleCapture console;
        const std::optional<SvgImgLoader> loader = SvgImgLoader::create(c.location);
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->htmlString(), QString());
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(
            console.lines().first().startsWith(QLatin1String("Error loading local SVG file: ")));
    }
}

// A script's error is one console line; its result is a debugging line, off
// unless the SVG pages' debugging lines are asked for.
TEST(SvgScriptLog, AnErrorIsOneConsoleLineAResultADebuggingLine)
{
    // An invalid QVariant is written as nil and a list as compact JSON. The last case has a result
    // as well as an error: the error wins and the result is not logged.
    const struct {
        QVariant result;
        std::optional<QString> error;
        const char* line;
    } cases[] = {
        {true, std::nullopt, "JavaScript result: true"},
        {false, std::nullopt, "JavaScript result: false"},
        {QVariant(), std::nullopt, "JavaScript result: nil"},
        {QStringLiteral("text"), std::nullopt, "JavaScript result: text"},
        {QVariantList{1, QStringLiteral("a")}, std::nullopt, "JavaScript result: [1,\"a\"]"},
        {true, QStringLiteral("Uncaught ReferenceError: x"),
         "JavaScript error: Uncaught ReferenceError: x"},
    };
    for (const bool debugging : {false, true}) {
        QLoggingCategory::setFilterRules(debugging ? QStringLiteral("tessarine.svgpage.debug=true")
                                                   : QString());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (debugging ? " (debugging)" : ""));
            ConsoleCapture console;
            logJavaScriptResult(c.result, c.error);
            // With debugging off, only the last of the six cases prints its line; with debugging
            // on, all six do.
            const bool shown = debugging || c.error;
            EXPECT_EQ(console.lines(),
                      shown ? QStringList{QString::fromUtf8(c.line)} : QStringList());
        }
    }
    // Filter rules hold for the whole process, so they are cleared for the tests that run
    // afterwards.
    QLoggingCategory::setFilterRules(QString());
}

// White space in front does not count, and a "<" further in, as in "/tmp/<a>.svg", does not make a
// markup text. An empty text is not markup.
TEST(SvgClipText, MarkupIsToldFromALocation)
{
    EXPECT_TRUE(isSvgMarkup(QStringLiteral("  \n<svg/>")));
    EXPECT_TRUE(isSvgMarkup(QStringLiteral("<?xml version=\"1.0\"?><svg/>")));
    EXPECT_FALSE(isSvgMarkup(QStringLiteral("file:///tmp/a.svg")));
    EXPECT_FALSE(isSvgMarkup(QStringLiteral("/tmp/<a>.svg")));
    EXPECT_FALSE(isSvgMarkup(QString()));
}
