#pragma once

#include <QString>
#include <QUrl>

// Whether a text is a web address: the text, percent-encoded the way a URL
// query is (so an address holding spaces still counts), makes a URL whose
// scheme is exactly "http" or "https". An upper-case scheme, another scheme,
// no scheme or an empty text gives false.
bool isWebURL(const QString& text);

// The web address a text stands for: the text as it is, or failing that
// percent-encoded as isWebURL() does (an address holding spaces); invalid
// unless its scheme is "http" or "https".
QUrl webURLFromText(const QString& text);
