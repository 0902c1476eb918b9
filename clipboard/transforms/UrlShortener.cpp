/*
 * Builds the request for a link-shortening service, sends it and turns the reply into a short link
 * or an error text. The address from requestAddress() is what shorten() expects; when the reply
 * finishes, its body goes through webAddressFromBody(), which decides whether it counts as a link.
 * The network manager is created by the first request and reused by later ones.
 */
#include "clipboard/transforms/UrlShortener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// A short link is a line of text; anything longer is not one.
constexpr qint64 kMaximumBody = 8192;

} // namespace

QString UrlShortener::defaultServiceAddress()
{
    return QStringLiteral("https://is.gd");
}

UrlShortener::UrlShortener(QObject* parent) : QObject(parent) {}

UrlShortener::~UrlShortener() = default;

QNetworkAccessManager* UrlShortener::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

std::optional<QUrl> UrlShortener::requestAddress(const QString& baseAddress, const QString& longUrl)
{
    // Trailing slashes are dropped because the path appended below brings its own.
    QString base = baseAddress.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl service(base, QUrl::StrictMode);
    if (!service.isValid() || service.host().isEmpty() ||
        (service.scheme() != QLatin1String("https") && service.scheme() != QLatin1String("http")))
        return std::nullopt;
    // The long URL is data in the query: every character that could end or
    // change the query ("&", "#", "+", spaces) is escaped.
    const QByteArray encoded = QUrl::toPercentEncoding(longUrl);
    // In the query "a&b" stands as "a%26b", so the service receives it as one value.
    const QUrl request(base + QStringLiteral("/api.php?longurl=") + QString::fromLatin1(encoded),
                       QUrl::StrictMode);
    if (!request.isValid())
        return std::nullopt;
    return request;
}

std::optional<QUrl> UrlShortener::webAddressFromBody(const QByteArray& body)
{
    if (body.size() > kMaximumBody)
        return std::nullopt;
    const QString text = QString::fromUtf8(body).trimmed();
    // Bytes that are not valid UTF-8 decode to the replacement character, so finding one means the
    // body is not plain text.
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    // The ends are already trimmed, so remaining white space means a sentence or several lines,
    // not a link.
    for (QChar c : text)
        if (c.isSpace())
            return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url;
}

void UrlShortener::shorten(const QUrl& request, QObject* context, Handler handler)
{
    QNetworkRequest networkRequest(request);
    networkRequest.setTransferTimeout(m_timeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network()->get(networkRequest);
    // A reply larger than a link is cut off rather than read whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting makes the reply finish with an error, so the handler below still reports a
        // result.
        if (received > kMaximumBody)
            reply->abort();
    });
    // The guard turns null when the context is destroyed. A null context counts as gone from the
    // start.
    QPointer<QObject> guard(context);
    connect(reply, &QNetworkReply::finished, this, [reply, guard, handler]() {
        reply->deleteLater();
        Result result;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else if (status < 200 || status > 299) {
            // A reply without an HTTP status reads as 0 and ends up here too.
            result.error = tr("The service answered with status %1.").arg(status);
        } else {
            // One byte more than the limit is read so that an oversized body is refused as too
            // long instead of being cut to 8192 bytes and accepted.
            result.shortUrl = webAddressFromBody(reply->read(kMaximumBody + 1));
            if (!result.shortUrl)
                result.error = tr("The service's answer is not a link.");
        }
        if (guard)
            handler(result);
    });
}
