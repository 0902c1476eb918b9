/*
 * Finds the item with the highest version in one pass over the feed's XML. The item being read is
 * collected in one slot and, at its closing tag, compared with the best so far through
 * FeedUpdater::compareVersions(). The winner then supplies the version and the page. An XML error
 * anywhere discards the whole result, even when good items came before it.
 */
#include "platform/desktop/UpdateFeed.h"

#include "platform/desktop/FeedUpdater.h"

#include <QXmlStreamReader>

namespace {

struct Item {
    QString version;
    QString shortVersion;
    QUrl link;
    QUrl releaseNotes;

    // This is the version that is both compared and returned: an item with version 1042 and short
    // version 2.1 competes as 2.1.
    QString bestVersion() const { return shortVersion.isEmpty() ? version : shortVersion; }
};

// Relative addresses and schemes other than http and https give an empty QUrl, which lets newest()
// fall back to its next choice of page.
QUrl webAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() &&
                   (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
               ? url
               : QUrl();
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::newest(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    std::optional<Item> best;
    QUrl channelLink;
    std::optional<Item> item;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // name() leaves out the namespace prefix, so sparkle:version is matched as version.
            const QStringView name = reader.name();
            if (name == QLatin1String("item")) {
                item = Item{};
            } else if (!item && name == QLatin1String("link") &&
                       reader.qualifiedName() == QLatin1String("link")) {
                // Comparing the qualified name keeps a prefixed element such as atom:link from
                // replacing the channel's own link.
                channelLink = webAddress(reader.readElementText());
            } else if (item) {
                if (name == QLatin1String("enclosure")) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    for (const QXmlStreamAttribute& attribute : attributes) {
                        // An attribute fills only an empty field, while the elements below
                        // overwrite it, so a filled-in version element beats the enclosure in
                        // either order.
                        if (attribute.name() == QLatin1String("version") && item->version.isEmpty())
                            item->version = attribute.value().toString().trimmed();
                        else if (attribute.name() == QLatin1String("shortVersionString") &&
                                 item->shortVersion.isEmpty())
                            item->shortVersion = attribute.value().toString().trimmed();
                    }
                } else if (name == QLatin1String("version")) {
                    item->version = reader.readElementText().trimmed();
                } else if (name == QLatin1String("shortVersionString")) {
                    item->shortVersion = reader.readElementText().trimmed();
                } else if (name == QLatin1String("releaseNotesLink")) {
                    item->releaseNotes = webAddress(reader.readElementText());
                } else if (name == QLatin1String("link")) {
                    item->link = webAddress(reader.readElementText());
                }
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            // An item without a version is dropped. On a tie the earlier item stays: after 2.0, an
            // item with 2 does not replace it.
            if (!item->bestVersion().isEmpty() &&
                (!best ||
                 FeedUpdater::compareVersions(item->bestVersion(), best->bestVersion()) > 0))
                best = item;
            item.reset();
        }
    }
    if (reader.hasError() || !best)
        return std::nullopt;
    UpdateFeed feed;
    feed.version = best->bestVersion();
    // The page stays empty when none of the three addresses was usable.
    feed.page = !best->link.isEmpty()           ? best->link
                : !best->releaseNotes.isEmpty() ? best->releaseNotes
                                                : channelLink;
    return feed;
}
