/*
 * Parses HTML with libxml2 and copies the resulting tree into HtmlNode values.
 * tessarine_parse_html() is the exported way in; parseWithLibxml() checks the input and owns the
 * libxml2 tree, and nodesFrom() walks it recursively. The result shares no memory with that tree,
 * which is freed on return.
 */
#include "platform/html/LibxmlHtmlParser.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace {

// NOERROR and NOWARNING keep libxml2 from printing its complaints; RECOVER still yields a tree
// from broken markup.
constexpr int kParseOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_RECOVER | HTML_PARSE_NOBLANKS | HTML_PARSE_NOIMPLIED;

// Elements at this depth (the top being 0) keep no children.
constexpr int kMaxDepth = 257;

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Converts a node and its following siblings, with one recursion for each level down.
std::vector<HtmlNode> nodesFrom(const xmlNode* node, int depth)
{
    std::vector<HtmlNode> nodes;
    for (; node; node = node->next) {
        HtmlNode converted;
        if (node->type == XML_ELEMENT_NODE) {
            converted.name = fromXml(node->name);
            for (const xmlAttr* attribute = node->properties; attribute;
                 attribute = attribute->next) {
                // The string is newly allocated, so it is freed once copied. An attribute without
                // a value gives null, which becomes an empty string.
                xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
                converted.attributes.append({fromXml(attribute->name), fromXml(value)});
                xmlFree(value);
            }
            // Bounds the recursion, so deep nesting cannot exhaust the stack.
            if (depth < kMaxDepth)
                converted.children = nodesFrom(node->children, depth + 1);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            converted.text = fromXml(node->content);
        } else {
            continue;
        }
        nodes.push_back(std::move(converted));
    }
    return nodes;
}

} // namespace

HtmlDocument parseWithLibxml(const QByteArray& html)
{
    HtmlDocument document;
    // libxml2 takes the length as an int, so a larger size would not survive the cast below.
    if (html.isEmpty() || html.size() > INT_MAX) {
        document.error = QStringLiteral("There is no HTML to read.");
        return document;
    }
    // The parser's global state is set up once, before threads use it.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
    const Document parsed(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr, kParseOptions));
    if (!parsed) {
        document.error = QStringLiteral("The HTML could not be read.");
        return document;
    }
    document.nodes = nodesFrom(parsed->children, 0);
    return document;
}

// The html module's entry point (see BackendModule).
extern "C" __attribute__((visibility("default"))) HtmlDocument
tessarine_parse_html(const QByteArray& html)
{
    // C linkage keeps the exported name unmangled, so it can be found by its plain text.
    return parseWithLibxml(html);
}
