/*
 * Builds the HTML text around an SVG and logs what scripts in the pages answer. create parses a
 * location into a loader; from there htmlString reads the file named by filePath and wraps its
 * markup between a fixed head and tail, while imageTagPage only points an image element at the
 * address. The head's policy holds a hash of pageScript and the tail embeds the same text, so the
 * two agree by construction. A location that cannot be parsed or a file that cannot be read gives
 * an empty result and a console line.
 */
#include "editors/svg/SvgImgLoader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSvgPage, "tessarine.svgpage", QtWarningMsg)

namespace {

// The placeholder takes the result of policy(). htmlString finds this entry in kDocumentHead by
// its text, so both places must use the same constant.
constexpr const char* kPolicyLine =
    "    <meta http-equiv=\"Content-Security-Policy\" content=\"%1\">";

// Lines of the inline document before the SVG's markup.
constexpr const char* kDocumentHead[] = {
    "<!DOCTYPE html>",
    "<html>",
    "<head>",
    "    <meta charset=\"utf-8\">",
    kPolicyLine,
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
    "    <style>",
    "        html, body {",
    "            margin: 0;",
    "            padding: 0;",
    "            width: 100%;",
    "            height: 100%;",
    "            overflow: hidden;",
    "        }",
    "        #svg-container {",
    "            width: 100%;",
    "            height: 100%;",
    "            display: flex;",
    "            align-items: center;",
    "            justify-content: center;",
    "        }",
    "    </style>",
    "</head>",
    "<body>",
    "    <div id=\"svg-container\">",
};

// The page's own script, between its script tags.
constexpr const char* kScriptLines[] = {
    "        function adjustSVG() {",
    "            const svg = document.querySelector('svg');",
    "            if (svg) {",
    "                // Store original dimensions if not already stored",
    "                if (!svg.hasAttribute('data-original-width') && svg.hasAttribute('width')) {",
    "                    svg.setAttribute('data-original-width', svg.getAttribute('width'));",
    "                }",
    // clang-format off
    "                if (!svg.hasAttribute('data-original-height') && svg.hasAttribute('height')) {",
    // clang-format on
    "                    svg.setAttribute('data-original-height', svg.getAttribute('height'));",
    "                }",
    "                ",
    "                // Create viewBox if it doesn't exist",
    "                if (!svg.hasAttribute('viewBox')) {",
    "                    const origWidth = svg.hasAttribute('data-original-width') ?",
    "                        parseFloat(svg.getAttribute('data-original-width')) : 300;",
    "                    const origHeight = svg.hasAttribute('data-original-height') ?",
    "                        parseFloat(svg.getAttribute('data-original-height')) : 150;",
    "                    svg.setAttribute('viewBox', `0 0 ${origWidth} ${origHeight}`);",
    "                }",
    "                ",
    "                // Make SVG responsive",
    "                svg.setAttribute('width', '100%');",
    "                svg.setAttribute('height', '100%');",
    "                svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');",
    "            }",
    "        }",
    "        ",
    "        // Run immediately and on resize",
    "        adjustSVG();",
    "        window.addEventListener('resize', adjustSVG);",
};

// Lines after the SVG's markup.
constexpr const char* kDocumentTail[] = {
    "    </div>",
    "    ",
    "    <script>",
};
// The script's text ends with the indent of its closing tag.
constexpr const char* kDocumentEnd[] = {
    "</script>",
    "</body>",
    "</html>",
};

// This page has no policy and no script of its own; the image is centred in a fixed box of 500 by
// 500 pixels.
constexpr const char* kImagePageHead[] = {
    "<html>",
    "<head>",
    "    <style>",
    "        body, html {",
    "            margin: 0;",
    "            padding: 0;",
    "            height: 100%;",
    "            width: 100%;",
    "            display: flex;",
    "            justify-content: center;",
    "            align-items: center;",
    "            background-color: transparent;",
    "        }",
    "        img {",
    "            width: 500px;",
    "            height: 500px;",
    "        }",
    "    </style>",
    "</head>",
    "<body>",
};

constexpr const char* kImagePageEnd[] = {
    "</body>",
    "</html>",
};

// The array's length is deduced from the argument, so lines can be added to a table without a
// count to update.
template <size_t N> QStringList lines(const char* const (&items)[N])
{
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

// Images, styles and fonts from the page's own address (the SVG's folder);
// no script but the page's own.
QString policy()
{
    // The browser hashes the exact text between the script tags, so the digest has to cover the
    // surrounding newlines and spaces too. With a digest of any other text it would refuse to run
    // the script.
    const QByteArray digest =
        QCryptographicHash::hash(SvgImgLoader::pageScript().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("default-src 'none'; script-src 'sha256-%1'; style-src 'self' "
                          "'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
                          "base-uri 'none'; form-action 'none'")
        .arg(QString::fromLatin1(digest.toBase64()));
}

} // namespace

std::optional<SvgImgLoader> SvgImgLoader::create(const QString& location)
{
    // Tolerant parsing accepts characters that should have been encoded: `/tmp/a b.svg` is kept as
    // `/tmp/a%20b.svg`, the form that filePath and imageTagPage start from.
    const QUrl url(location, QUrl::TolerantMode);
    if (location.isEmpty() || !url.isValid()) {
        qWarning("Invalid URL format");
        return std::nullopt;
    }
    SvgImgLoader loader;
    loader.urlToLoad = url.toString(QUrl::FullyEncoded);
    return loader;
}

QString SvgImgLoader::filePath() const
{
    const QUrl url(urlToLoad);
    if (urlToLoad.startsWith(QLatin1String("file://")))
        return url.toLocalFile();
    // A plain path was only encoded by parsing it (a space became %20).
    if (url.scheme().isEmpty())
        return url.path(QUrl::FullyDecoded);
    return urlToLoad;
}

// The leading newline and the trailing newline with four spaces are part of the hashed text,
// because they stand between the tags in the finished document.
QString SvgImgLoader::pageScript()
{
    static const QString script =
        QStringLiteral("\n") + lines(kScriptLines).join(u'\n') + QStringLiteral("\n    ");
    return script;
}

QString SvgImgLoader::htmlString() const
{
    const QString path = filePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Error loading local SVG file: %s", qPrintable(file.errorString()));
        return QString();
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString svg = decoder.decode(file.readAll());
    // readAll reports no failure itself, so the file's error state is checked along with the
    // decoder's; either one gives up the whole document rather than show part of it.
    if (decoder.hasError() || file.error() != QFileDevice::NoError) {
        qWarning("Error loading local SVG file: %s is not UTF-8 text", qPrintable(path));
        return QString();
    }
    // The head and the tail do not depend on the SVG, so they are built once per process.
    static const QString head = []() -> QString {
        QStringList head = lines(kDocumentHead);
        head.replace(head.indexOf(QLatin1String(kPolicyLine)),
                     QString::fromUtf8(kPolicyLine).arg(policy()));
        return head.join(u'\n') + QStringLiteral("\n");
    }();
    static const QString tail =
        lines(kDocumentTail).join(u'\n') + pageScript() + lines(kDocumentEnd).join(u'\n');
    return head + QStringLiteral("        ") + svg + QStringLiteral("\n") + tail;
}

// Nothing is fetched here; the address goes into the src attribute in the encoded form made by
// create, and the browser loads it later.
QString SvgImgLoader::imageTagPage() const
{
    static const QString head = lines(kImagePageHead).join(u'\n') + QStringLiteral("\n");
    static const QString end = QStringLiteral("\n") + lines(kImagePageEnd).join(u'\n');
    return head + QStringLiteral("    <img src=\"") + urlToLoad + QStringLiteral("\" />") + end;
}

void logJavaScriptResult(const QVariant& result, const std::optional<QString>& error)
{
    if (error) {
        qCWarning(lcSvgPage, "JavaScript error: %s", qPrintable(*error));
        return;
    }
    QString description = QStringLiteral("nil");
    if (result.isValid() && !result.isNull()) {
        // QVariant::toString gives an empty string for maps and lists, so these are written as
        // JSON: a list of 1 and 2 becomes `[1,2]`. Plain values such as true use their text form.
        if (result.metaType().id() == QMetaType::QVariantMap ||
            result.metaType().id() == QMetaType::QVariantList)
            description = QString::fromUtf8(
                QJsonDocument::fromVariant(result).toJson(QJsonDocument::Compact));
        else
            description = result.toString();
    }
    qCDebug(lcSvgPage, "JavaScript result: %s", qPrintable(description));
}
