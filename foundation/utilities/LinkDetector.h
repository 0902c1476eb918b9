#pragma once

// Finds links in free text, the way a user reading the text would see them.
//
// Recognised, left to right, each at a word boundary:
//  1. a URL with a scheme and "//": "https://…", "ftp://…", "file:///…" (any
//     scheme of letters, digits, "+", "-", "." followed by "://");
//  2. "mailto:" followed by an address;
//  3. an e-mail address ("name@example.org"), which becomes "mailto:name@…";
//  4. a host beginning with "www." ("www.example.org/path"), which becomes
//     "http://www.…";
//  5. a bare host name whose last label is a well-known top-level domain
//     ("example.com", "docs.example.co.uk/x?y=1"), which becomes "http://…".
//     File names such as "notes.txt" or "main.cpp" are not links.
// A link runs until white space or one of < > " ` { } | \ ^. Trailing
// punctuation that ends a sentence (. , : ; ! ? ' " *) is not part of it, nor
// is a closing bracket that has no opening partner inside the link, so
// "(see https://example.org/a_(b))." yields "https://example.org/a_(b)".
// A candidate that does not parse as a URL with a host (or as a mailto: or
// file: URL) is skipped.

#include <QList>
#include <QStringView>
#include <QUrl>

#include <optional>

// Every link of text, in text order.
QList<QUrl> detectedURLs(QStringView text);

// The first link of text, or none.
std::optional<QUrl> firstDetectedURL(QStringView text);

// A link with the part of the text it was found in (UTF-16 positions).
struct DetectedLink {
    QUrl url;
    qsizetype start = 0;
    qsizetype length = 0;
};

// The first link of text with its place, or none.
std::optional<DetectedLink> firstDetectedLink(QStringView text);
