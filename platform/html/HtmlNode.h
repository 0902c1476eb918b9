#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// One node of a parsed HTML document: an element, with its attributes and
// the nodes inside it, or a run of text. Comments and processing
// instructions are left out.
struct HtmlNode {
    // The element's name as the parser gives it; empty for text.
    QString name;
    // The element's attributes in document order: names as written, values
    // with their character references replaced.
    QList<std::pair<QString, QString>> attributes;
    // A text node's text, character references replaced.
    QString text;
    std::vector<HtmlNode> children;

    bool isElement() const { return !name.isEmpty(); }
};
