/*
 * Checks address texts with strict parsing: one function requires HTTPS except for loopback hosts,
 * the other takes HTTP from any host. On success the problem text is left untouched, and its
 * pointer may be null.
 */
#include "foundation/utilities/WebServiceAddress.h"

QUrl secureServiceAddress(const QString& text, const QString& service, QString* problem)
{
    const QUrl url(text, QUrl::StrictMode);
    QString reason;
    // A bare "server/path" parses as a relative path with no host, so it is refused here.
    if (!url.isValid() || url.host().isEmpty())
        reason = QStringLiteral("The %1 address \"%2\" is not a web address.").arg(service, text);
    else if (url.scheme() != QLatin1String("https") &&
             !(url.scheme() == QLatin1String("http") && isLoopbackHost(url.host())))
        reason = QStringLiteral("The %1 address \"%2\" does not use HTTPS.").arg(service, text);
    if (!reason.isEmpty()) {
        if (problem)
            *problem = reason;
        return {};
    }
    return url;
}

QUrl webPageAddress(const QString& text, const QString& page, QString* problem)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        if (problem)
            *problem =
                QStringLiteral("The %1 address \"%2\" is not a web address.").arg(page, text);
        return {};
    }
    return url;
}
