#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// What a link preview shows of a web page.
struct LinkPreview {
    QString title;
    QString description;
    // The page's address after loading (redirects followed).
    QUrl url;
    QString imageAddress;
    QString iconAddress;
};

// Reads HTML with the platform's HTML parser (HtmlParser): forgiving of
// broken markup, never fetching anything (no network, no external entities),
// bounded in what it keeps. Any thread.
namespace HtmlReader {

// The longest title and description kept, in characters.
inline constexpr int kMaxTitle = 300;
inline constexpr int kMaxDescription = 1000;

// The page's Open Graph title, description and image ("og:title",
// "og:description", "og:image"), falling back to <title>, the "description"
// meta element and the Twitter card image; its icon from a <link rel="icon">
// (or "shortcut icon", "apple-touch-icon"), else "/favicon.ico". Addresses
// are made absolute against pageUrl; only http and https ones are kept.
LinkPreview readPreview(const QByteArray& html, const QUrl& pageUrl);

// The "src" attribute of the document's first <img> element; none when the
// document can't be parsed or has no such element or attribute.
std::optional<QString> firstImageSource(const QByteArray& html);

} // namespace HtmlReader
