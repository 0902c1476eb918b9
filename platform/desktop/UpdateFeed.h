#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The newest version an appcast feed (RSS 2.0 with Sparkle's version
// elements) offers.
struct UpdateFeed {
    QString version; // the short (marketing) version when given, else the build version
    QUrl page;       // the item's link, else its release notes, else the channel's link

    // Nothing when the data is no feed with at least one versioned item.
    static std::optional<UpdateFeed> newest(const QByteArray& xml);
};
