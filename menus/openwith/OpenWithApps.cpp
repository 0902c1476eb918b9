/*
 * Lists the applications that can open a file, each at most once and with the default one marked,
 * and writes that list as JSON. openWithAppsJSON takes its rows from openWithApps and adds only
 * the encoding, so the choice and the order of applications are settled in one place. Icons are
 * looked up only on request, and nothing is kept between calls.
 */
#include "menus/openwith/OpenWithApps.h"

#include "foundation/utilities/ImageHelpers.h"
#include "platform/applications/DesktopApplications.h"

#include <QBuffer>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>

namespace {

// Drawn when neither the application nor the icon theme has a picture, so
// every listed application has an icon.
QImage substituteIcon()
{
    QImage image(kOpenWithIconSide, kOpenWithIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(200, 200, 200));
    // At a side of 64 the margin of 6 leaves a square of 52 (64 - 12), so the outline, 2 wide, is
    // not cut off at the edge.
    painter.drawRoundedRect(QRectF(6, 6, kOpenWithIconSide - 12, kOpenWithIconSide - 12), 10, 10);
    return image;
}

QImage iconOf(const DesktopApplications& desktopApps, const ApplicationInfo& application)
{
    const QSize side(kOpenWithIconSide, kOpenWithIconSide);
    if (std::optional<QImage> image = resized(desktopApps.icon(application), side))
        return *image;
    if (std::optional<QImage> image =
            resized(QIcon::fromTheme(QStringLiteral("application-x-executable")), side))
        return *image;
    return substituteIcon();
}

QString pngDataUrl(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QString::fromLatin1(kPngDataUrlPrefix) + QString::fromLatin1(png.toBase64());
}

} // namespace

QList<OpenWithApp> openWithApps(const DesktopApplications& desktopApps, const QString& path,
                                bool withIcons)
{
    const std::optional<ApplicationInfo> defaultApp = desktopApps.defaultApplicationForFile(path);
    QList<OpenWithApp> result;
    QSet<QString> seen;
    for (const ApplicationInfo& application : desktopApps.applicationsForFile(path)) {
        // An application without an id is told apart by its url; otherwise all of them would share
        // the empty key and only the first would be listed.
        const QString key = application.appId.isEmpty() ? application.url : application.appId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        OpenWithApp app;
        app.application = application;
        // Both parts must match, since two applications without an id have equal, empty ids and
        // differ only in url. Nothing is marked when the default is not among the listed
        // applications.
        app.isDefault = defaultApp && defaultApp->appId == application.appId &&
                        defaultApp->url == application.url;
        if (withIcons)
            app.icon = iconOf(desktopApps, application);
        result.append(app);
    }
    return result;
}

QString openWithAppsJSON(const DesktopApplications& desktopApps, const QUrl& fileUrl, quint32,
                         bool withIcons)
{
    QJsonArray array;
    for (const OpenWithApp& app : openWithApps(desktopApps, fileUrl.toLocalFile(), withIcons)) {
        // The url is percent-encoded: an entry named "my app.desktop" ends in "my%20app.desktop".
        QJsonObject object{
            {QStringLiteral("url"),
             QUrl::fromLocalFile(app.application.url).toString(QUrl::FullyEncoded)},
            {QStringLiteral("isDefault"), app.isDefault},
        };
        if (withIcons) {
            QString icon = pngDataUrl(app.icon);
            // An icon that can't be written as PNG gives an empty text; the drawn substitute then
            // takes its place.
            if (icon.isEmpty())
                icon = pngDataUrl(substituteIcon());
            object.insert(QStringLiteral("icon"), icon);
        }
        array.append(object);
    }
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Indented);
    return json.isEmpty() ? QStringLiteral("[]") : QString::fromUtf8(json);
}
