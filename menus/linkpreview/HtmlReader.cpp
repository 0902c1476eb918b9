#include "menus/linkpreview/HtmlReader.h"

#include "foundation/utilities/TextHelpers.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace {

constexpr int kParseOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_RECOVER | HTML_PARSE_NOBLANKS | HTML_PARSE_NOIMPLIED;

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document parse(const QByteArray& html)
{
    if (html.isEmpty() || html.size() > INT_MAX)
        return nullptr;
    // The parser's global state is set up once, before threads use it.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
    return Document(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr, kParseOptions));
}

QString nodeName(const xmlNode* node)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower();
}

std::optional<QString> attribute(const xmlNode* node, const char* name)
{
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (QString::fromUtf8(reinterpret_cast<const char*>(attribute->name)).toLower() !=
            QLatin1String(name))
            continue;
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
        xmlFree(value);
        return text;
    }
    return std::nullopt;
}

QString textOf(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text;
}

QString tidy(const QString& text, int maximum)
{
    QString simplified = text.simplified();
    return leadingCharacters(simplified, maximum);
}

QString webAddress(const QString& address, const QUrl& base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QString();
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

void walk(const xmlNode* node, Collected& collected, int depth)
{
    // Deeply nested markup is not followed further.
    if (depth > 256)
        return;
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const QString name = nodeName(node);
        if (name == QLatin1String("meta")) {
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
            if (relations.contains(QLatin1String("icon")) ||
                relations.contains(QLatin1String("apple-touch-icon")))
                collected.icon = attribute(node, "href").value_or(QString());
        } else if (name == QLatin1String("img") && !collected.sawImage) {
            // Only the first <img> counts, with or without its source.
            collected.sawImage = true;
            collected.firstImageSource = attribute(node, "src");
        }
        walk(node->children, collected, depth + 1);
    }
}

} // namespace

namespace HtmlReader {

LinkPreview readPreview(const QByteArray& html, const QUrl& pageUrl)
{
    LinkPreview preview;
    preview.url = pageUrl;
    const Document document = parse(html);
    if (!document)
        return preview;
    Collected collected;
    walk(xmlDocGetRootElement(document.get()), collected, 0);
    preview.title =
        tidy(collected.ogTitle.isEmpty() ? collected.titleElement : collected.ogTitle, kMaxTitle);
    preview.description =
        tidy(collected.ogDescription.isEmpty() ? collected.description : collected.ogDescription,
             kMaxDescription);
    preview.imageAddress = webAddress(
        collected.ogImage.isEmpty() ? collected.twitterImage : collected.ogImage, pageUrl);
    preview.iconAddress = webAddress(
        collected.icon.isEmpty() ? QStringLiteral("/favicon.ico") : collected.icon, pageUrl);
    return preview;
}

std::optional<QString> firstImageSource(const QByteArray& html)
{
    const Document document = parse(html);
    if (!document)
        return std::nullopt;
    Collected collected;
    walk(xmlDocGetRootElement(document.get()), collected, 0);
    return collected.firstImageSource;
}

} // namespace HtmlReader
