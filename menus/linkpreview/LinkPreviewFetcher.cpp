/*
 * Fetches web pages, pictures and raw data, with a cache in memory for previews and pictures.
 * preview(), fetchImage() and fetchData() send through get(), which enforces scheme, size,
 * redirect and time limits. Pages and pictures are then parsed or decoded on a worker, and the
 * result returns to the main thread, where the cache is filled and the caller told. A handle names
 * a running request in m_requests until it finishes or is cancelled; the caller's context object,
 * watched by a QPointer, decides whether an answer is still delivered.
 */
#include "menus/linkpreview/LinkPreviewFetcher.h"

#include "foundation/utilities/LinkDetector.h"
#include "platform/core/Dispatch.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int kMaxPictureSide = 800;

bool isWebScheme(const QUrl& url)
{
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QImage decodePicture(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling is asked for before reading, so a format that supports it decodes straight to the
    // small size: 1600 by 1200 becomes 800 by 600. When the format can't tell its size beforehand,
    // the picture is read at full size.
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        reader.setScaledSize(size.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

LinkPreviewFetcher::LinkPreviewFetcher(QObject* parent) : LinkPreviewFetcher(Limits(), parent) {}

LinkPreviewFetcher::LinkPreviewFetcher(const Limits& limits, QObject* parent)
    : QObject(parent), m_limits(limits), m_sweepTimer(new QTimer(this))
{
    // The sweep runs only while the cache holds something.
    m_sweepTimer->setInterval(kSweepSeconds * 1000);
    connect(m_sweepTimer, &QTimer::timeout, this, &LinkPreviewFetcher::sweep);
}

QNetworkAccessManager* LinkPreviewFetcher::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_network;
}

LinkPreviewFetcher::~LinkPreviewFetcher()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_requests)) {
        if (reply) {
            // abort() emits finished() at once; disconnecting first keeps the done callback from
            // running while the fetcher is being destroyed.
            reply->disconnect(this);
            reply->abort();
        }
    }
}

std::optional<QUrl> LinkPreviewFetcher::firstLink(const QString& text)
{
    for (const QUrl& url : detectedURLs(text)) {
        if (isWebScheme(url))
            return url;
    }
    return std::nullopt;
}

std::optional<LinkPreview> LinkPreviewFetcher::cachedPreview(const QString& absoluteLink) const
{
    const auto it = m_cache.constFind(absoluteLink);
    if (it == m_cache.cend() || !it->preview)
        return std::nullopt;
    // The sweep comes just now and then, so an entry past its age can still be here and has to be
    // turned away.
    if (it->stored.secsTo(QDateTime::currentDateTimeUtc()) >= kCacheSeconds)
        return std::nullopt;
    return it->preview;
}

void LinkPreviewFetcher::sweep()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->stored.secsTo(now) >= kCacheSeconds)
            it = m_cache.erase(it);
        else
            ++it;
    }
    if (m_cache.isEmpty())
        m_sweepTimer->stop();
}

void LinkPreviewFetcher::store(const QString& key, const CacheEntry& entry)
{
    m_cache.insert(key, entry);
    // A running timer is left alone, as restarting it on each store would keep pushing the sweep
    // back.
    if (!m_sweepTimer->isActive())
        m_sweepTimer->start();
}

void LinkPreviewFetcher::cancel(Handle handle)
{
    // A handle that is finished, or was given out for a timed answer, has no entry here, and
    // cancel() does nothing. A request cancelled while running reports neither success nor
    // failure.
    const QPointer<QNetworkReply> reply = m_requests.take(handle);
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LinkPreviewFetcher::finish(Handle handle)
{
    m_requests.remove(handle);
}

LinkPreviewFetcher::Handle LinkPreviewFetcher::get(const QUrl& url, qint64 maxBytes, Done done)
{
    const Handle handle = m_nextHandle++;
    if (!isWebScheme(url)) {
        // Only web addresses are fetched; the answer still comes later.
        QTimer::singleShot(0, this, [done] {
            done(QByteArray(), QUrl(), QStringLiteral("only http and https links are fetched"));
        });
        return handle;
    }
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setTransferTimeout(m_limits.timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessarine link preview"));
    QNetworkReply* reply = network()->get(request);
    ++m_requestsSent;
    m_requests.insert(handle, reply);

    // Shared because the lambdas below outlive this call; it carries the reason for an abort to
    // the finished handler.
    auto failure = std::make_shared<QString>();
    auto stop = [reply, failure](const QString& reason) {
        if (failure->isEmpty())
            *failure = reason;
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, reply, [stop](const QUrl& target) {
        if (!isWebScheme(target))
            stop(QStringLiteral("redirected away from the web"));
    });
    // Turns down a body by its declared length before it is downloaded; the progress check below
    // covers a length that is absent or too low. A length equal to maxBytes passes.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [stop, maxBytes](qint64 received) {
        if (received > maxBytes)
            stop(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    });
    // The transfer timeout counts silence; a page that trickles in is cut
    // off at the same limit from the start.
    QTimer::singleShot(m_limits.timeoutMs, reply, [stop] { stop(QStringLiteral("too slow")); });
    QPointer<LinkPreviewFetcher> self(this);
    // Runs after success, error and abort alike. The handle is dropped before done() so that the
    // callback finds the request already over.
    connect(reply, &QNetworkReply::finished, this, [self, reply, handle, failure, done] {
        reply->deleteLater();
        if (self)
            self->finish(handle);
        // A reason noted by stop() comes before Qt's own text, which would just say the operation
        // was cancelled.
        QString error = *failure;
        if (error.isEmpty() && reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error.isEmpty() && status >= 400)
            error = QStringLiteral("HTTP status %1").arg(status);
        if (!error.isEmpty()) {
            done(QByteArray(), reply->url(), error);
            return;
        }
        // After redirects url() is the final address, which readPreview() needs to resolve
        // relative links.
        done(reply->readAll(), reply->url(), QString());
    });
    return handle;
}

LinkPreviewFetcher::Handle
LinkPreviewFetcher::preview(const QString& text, QObject* context,
                            std::function<void(const LinkPreview&)> success,
                            std::function<void(const QString&)> failure)
{
    QPointer<QObject> guard(context);
    const std::optional<QUrl> link = firstLink(text);
    if (!link) {
        const Handle handle = m_nextHandle++;
        // The zero timer lets preview() return its handle before the callback runs, as it does for
        // a real request.
        QTimer::singleShot(0, this, [guard, failure] {
            if (guard && failure)
                failure(QStringLiteral("no web link"));
        });
        return handle;
    }
    // Keyed by the link as asked for, not by the address after redirects, so the same text finds
    // its entry again. LinkPreviewCard builds the same key.
    const QString key = link->toString(QUrl::FullyEncoded);
    if (const std::optional<LinkPreview> cached = cachedPreview(key)) {
        const Handle handle = m_nextHandle++;
        const LinkPreview answer = *cached;
        QTimer::singleShot(0, this, [guard, success, answer] {
            if (guard && success)
                success(answer);
        });
        return handle;
    }
    QPointer<LinkPreviewFetcher> self(this);
    return get(*link, m_limits.maxPageBytes,
               [self, guard, key, success, failure](const QByteArray& body, const QUrl& finalUrl,
                                                    const QString& error) {
                   if (!error.isEmpty()) {
                       if (guard && failure)
                           failure(error);
                       return;
                   }
                   // The page is parsed on a worker; the answer comes back here.
                   Dispatch::global([self, guard, key, success, body, finalUrl] {
                       const LinkPreview read = HtmlReader::readPreview(body, finalUrl);
                       Dispatch::mainAsync([self, guard, key, success, read] {
                           // Stored even when the caller is gone, so a later request can still use
                           // it. Failed fetches are not stored and are tried again.
                           if (self)
                               self->store(key, {QDateTime::currentDateTimeUtc(), read, QImage()});
                           if (guard && success)
                               success(read);
                       });
                   });
               });
}

LinkPreviewFetcher::Handle LinkPreviewFetcher::fetchImage(const QUrl& url, QObject* context,
                                                          std::function<void(const QImage&)> done)
{
    QPointer<QObject> guard(context);
    // The prefix keeps a picture apart from a page preview under the same address, as both share
    // m_cache.
    const QString key = QStringLiteral("image:") + url.toString(QUrl::FullyEncoded);
    const auto it = m_cache.constFind(key);
    if (it != m_cache.cend() &&
        it->stored.secsTo(QDateTime::currentDateTimeUtc()) < kCacheSeconds) {
        const Handle handle = m_nextHandle++;
        const QImage image = it->image;
        QTimer::singleShot(0, this, [guard, done, image] {
            if (guard && done)
                done(image);
        });
        return handle;
    }
    QPointer<LinkPreviewFetcher> self(this);
    return get(
        url, m_limits.maxImageBytes,
        [self, guard, key, done](const QByteArray& body, const QUrl&, const QString& error) {
            if (!error.isEmpty()) {
                if (guard && done)
                    done(QImage());
                return;
            }
            Dispatch::global([self, guard, key, done, body] {
                const QImage image = decodePicture(body);
                Dispatch::mainAsync([self, guard, key, done, image] {
                    // A picture that can't be decoded is not cached, but the caller still hears of
                    // it through a null image, the same answer as for a failed fetch.
                    if (self && !image.isNull())
                        self->store(key, {QDateTime::currentDateTimeUtc(), std::nullopt, image});
                    if (guard && done)
                        done(image);
                });
            });
        });
}

// Hands over the body as received, straight from the finished handler, with no cache and no
// worker. The caller sets the size limit for each call, and neither callback runs once context is
// gone.
LinkPreviewFetcher::Handle
LinkPreviewFetcher::fetchData(const QUrl& url, qint64 maxBytes, QObject* context,
                              std::function<void(const QByteArray&)> success,
                              std::function<void(const QString&)> failure)
{
    QPointer<QObject> guard(context);
    return get(
        url, maxBytes,
        [guard, success, failure](const QByteArray& body, const QUrl&, const QString& error) {
            if (!guard)
                return;
            if (!error.isEmpty()) {
                if (failure)
                    failure(error);
            } else if (success) {
                success(body);
            }
        });
}
