#pragma once

#include "platform/html/HtmlNode.h"

#include <QByteArray>

// A parsed HTML document: its nodes at the top, the first element among them
// being the document's root (no <html> or <body> is made up around
// fragments).
struct HtmlDocument {
    std::vector<HtmlNode> nodes;
    // Empty when the document was parsed.
    QString error;

    bool isValid() const { return error.isEmpty(); }
};

// Parsing HTML with libxml2's HTML parser, in the html module, which is
// loaded when the first document is parsed: forgiving of broken markup,
// never fetching anything (no network, no external entities). Elements more
// than 256 levels deep keep no children. Any thread.
namespace HtmlParser {

// The document in html, as UTF-8 unless it says otherwise; its error says why
// when there is none (no data, no html module).
HtmlDocument parse(const QByteArray& html);

} // namespace HtmlParser
