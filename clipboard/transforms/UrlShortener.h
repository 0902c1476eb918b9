#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Asks a URL-shortening service for a short link: one GET of
// "<base address>/api.php?longurl=<the long URL, percent-encoded>". Never
// blocks: the answer comes back on the thread of the context object. Only a
// successful reply whose body is a web address counts as a result.
class UrlShortener : public QObject {
    Q_OBJECT
public:
    // The service used while the setting names none.
    static QString defaultServiceAddress();

    // The short link, or the reason there is none.
    struct Result {
        std::optional<QUrl> shortUrl;
        QString error;
    };
    using Handler = std::function<void(const Result&)>;

    explicit UrlShortener(QObject* parent = nullptr);
    ~UrlShortener() override;

    // The request address; none when the base address is not a web address.
    static std::optional<QUrl> requestAddress(const QString& baseAddress, const QString& longUrl);
    // Whether a reply body names a web address (http or https, with a host).
    static std::optional<QUrl> webAddressFromBody(const QByteArray& body);

    // Starts the request. The handler runs once, later, unless the context
    // object is gone by then.
    void shorten(const QUrl& request, QObject* context, Handler handler);

    // How long a request may take before it counts as failed.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

private:
    // Made for the first request: a network access manager loads plugins.
    QNetworkAccessManager* network();
    QNetworkAccessManager* m_network = nullptr;
    int m_timeoutMs = 30000;
};
