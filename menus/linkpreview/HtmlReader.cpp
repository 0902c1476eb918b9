/*
 * Turns a page's HTML into the few facts a preview shows. Both entry points parse the bytes and
 * make one walk() over the tree, which gathers candidates into a Collected; readPreview() then
 * picks between them, tidies the texts and resolves the addresses, while firstImageSource() takes
 * just the image source, unresolved. The walk goes in document order and keeps the first non-empty
 * value of each kind, the img element excepted.
 */
#include "menus/linkpreview/HtmlReader.h"

#include "foundation/utilities/TextHelpers.h"
#include "platform/html/HtmlParser.h"

namespace {

// The name has to be given in lower case, as just the node's key is lowered. An attribute that is
// present but empty returns an empty string, an absent one nothing.
std::optional<QString> attribute(const HtmlNode& node, const char* name)
{
    for (const auto& [key, value] : node.attributes) {
        if (key.toLower() == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

// All the text inside the node, as it reads.
void appendText(const HtmlNode& node, QString& text)
{
    if (!node.isElement()) {
        text += node.text;
        return;
    }
    for (const HtmlNode& child : node.children)
        appendText(child, text);
}

QString textOf(const HtmlNode& node)
{
    QString text;
    appendText(node, text);
    return text;
}

// Runs of whitespace and line breaks become single spaces before the cut, so indentation in the
// markup does not use up the maximum.
QString tidy(const QString& text, int maximum)
{
    QString simplified = text.simplified();
    return leadingCharacters(simplified, maximum);
}

QString webAddress(const QString& address, const QUrl& base)
{
    const QString trimmed = address.trimmed();
    // An empty address would resolve to the page itself and pass as a picture.
    if (trimmed.isEmpty())
        return QString();
    // Against a page at /a/b.html, "../x.png" becomes /x.png, and "//host/x.png" takes over the
    // page's scheme; a data: address fails the test below.
    const QUrl resolved = base.resolved(QUrl(trimmed));
    if (!resolved.isValid() ||
        (resolved.scheme() != QLatin1String("http") && resolved.scheme() != QLatin1String("https")))
        return QString();
    return resolved.toString(QUrl::FullyEncoded);
}

struct Collected {
    QString ogTitle, titleElement, ogDescription, description, ogImage, twitterImage, icon;
    bool sawImage = false;
    std::optional<QString> firstImageSource;
};

void walk(const std::vector<HtmlNode>& nodes, Collected& collected, int depth)
{
    // Deeply nested markup is not followed further.
    if (depth > 256)
        return;
    for (const HtmlNode& node : nodes) {
        if (!node.isElement())
            continue;
        const QString name = node.name.toLower();
        if (name == QLatin1String("meta")) {
            // A property attribute wins over name even when it is empty, since value_or() looks
            // just at presence.
            const QString key = attribute(node, "property")
                                    .value_or(attribute(node, "name").value_or(QString()))
                                    .toLower();
            const QString value = attribute(node, "content").value_or(QString());
            if (key == QLatin1String("og:title") && collected.ogTitle.isEmpty())
                collected.ogTitle = value;
            else if (key == QLatin1String("og:description") && collected.ogDescription.isEmpty())
                collected.ogDescription = value;
            else if (key == QLatin1String("description") && collected.description.isEmpty())
                collected.description = value;
            else if ((key == QLatin1String("og:image") || key == QLatin1String("og:image:url")) &&
                     collected.ogImage.isEmpty())
                collected.ogImage = value;
            else if (key == QLatin1String("twitter:image") && collected.twitterImage.isEmpty())
                collected.twitterImage = value;
        } else if (name == QLatin1String("title") && collected.titleElement.isEmpty()) {
            collected.titleElement = textOf(node);
        } else if (name == QLatin1String("link") && collected.icon.isEmpty()) {
            const QStringList relations = attribute(node, "rel")
                                              .value_or(QString())
                                              .toLower()
                                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Whole words are compared, so "shortcut icon" matches through its second word and
            // "mask-icon" does not. A match without href leaves icon empty for a later link to
            // fill.
            if (relations.contains(QLatin1String("icon")) ||
                relations.contains(QLatin1String("apple-touch-icon")))
                collected.icon = attribute(node, "href").value_or(QString());
        } else if (name == QLatin1String("img") && !collected.sawImage) {
            // Only the first <img> counts, with or without its source.
            collected.sawImage = true;
            collected.firstImageSource = attribute(node, "src");
        }
        walk(node.children, collected, depth + 1);
    }
}

} // namespace

namespace HtmlReader {

LinkPreview readPreview(const QByteArray& html, const QUrl& pageUrl)
{
    LinkPreview preview;
    preview.url = pageUrl;
    const HtmlDocument document = HtmlParser::parse(html);
    // The preview then holds just the page's address, without even the default icon.
    if (!document.isValid())
        return preview;
    Collected collected;
    walk(document.nodes, collected, 0);
    preview.title =
        tidy(collected.ogTitle.isEmpty() ? collected.titleElement : collected.ogTitle, kMaxTitle);
    preview.description =
        tidy(collected.ogDescription.isEmpty() ? collected.description : collected.ogDescription,
             kMaxDescription);
    preview.imageAddress = webAddress(
        collected.ogImage.isEmpty() ? collected.twitterImage : collected.ogImage, pageUrl);
    // The leading slash makes this the icon at the host's root, whatever the page's path.
    preview.iconAddress = webAddress(
        collected.icon.isEmpty() ? QStringLiteral("/favicon.ico") : collected.icon, pageUrl);
    return preview;
}

std::optional<QString> firstImageSource(const QByteArray& html)
{
    const HtmlDocument document = HtmlParser::parse(html);
    if (!document.isValid())
        return std::nullopt;
    Collected collected;
    walk(document.nodes, collected, 0);
    // An img with an empty src gives an empty string, one without src gives none.
    return collected.firstImageSource;
}

} // namespace HtmlReader
