#pragma once

#include "menus/linkpreview/HtmlReader.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The one fetcher of link previews and remote pictures of the program. It
// fetches only http and https addresses, asynchronously (the GUI thread never
// waits), within a size and a time limit, follows redirects only to http and
// https and only a few times, parses pages away from the GUI thread, and keeps
// what it fetched in one shared in-memory cache (entries live 300 seconds; the
// cache is swept every 10 seconds). Answers come on the GUI thread, to a
// context object that may have gone by then (the answer is then dropped).
class LinkPreviewFetcher : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxPageBytes = 2 * 1024 * 1024;
        qint64 maxImageBytes = 5 * 1024 * 1024;
        int timeoutMs = 10000;
        int maxRedirects = 5;
    };
    static constexpr int kCacheSeconds = 300;
    static constexpr int kSweepSeconds = 10;

    using Handle = quint64;

    explicit LinkPreviewFetcher(QObject* parent = nullptr);
    LinkPreviewFetcher(const Limits& limits, QObject* parent = nullptr);
    ~LinkPreviewFetcher() override;

    const Limits& limits() const { return m_limits; }

    // The first web link of a text (http or https).
    static std::optional<QUrl> firstLink(const QString& text);
    // The cached preview of a link, by its absolute text.
    std::optional<LinkPreview> cachedPreview(const QString& absoluteLink) const;

    // Fetches the page of the first web link of the text and reads its
    // preview. Failure (no web link, an error, too large, too slow) gives
    // the reason.
    Handle preview(const QString& text, QObject* context,
                   std::function<void(const LinkPreview&)> success,
                   std::function<void(const QString&)> failure);
    // Fetches a picture (decoded away from the GUI thread).
    Handle fetchImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done);
    // Fetches the bytes at a web address, at most maxBytes of them.
    Handle fetchData(const QUrl& url, qint64 maxBytes, QObject* context,
                     std::function<void(const QByteArray&)> success,
                     std::function<void(const QString&)> failure);
    // Stops a request; its answer never comes.
    void cancel(Handle handle);

    // Requests sent to the network so far (cached answers send none).
    int requestsSent() const { return m_requestsSent; }

private:
    struct CacheEntry {
        QDateTime stored;
        std::optional<LinkPreview> preview;
        QImage image;
    };
    using Done =
        std::function<void(const QByteArray& body, const QUrl& finalUrl, const QString& error)>;

    Handle get(const QUrl& url, qint64 maxBytes, Done done);
    void sweep();
    void store(const QString& key, const CacheEntry& entry);
    void finish(Handle handle);

    Limits m_limits;
    // Made for the first request: a network access manager loads plugins.
    QNetworkAccessManager* network();
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_sweepTimer;
    QHash<QString, CacheEntry> m_cache;
    QHash<Handle, QPointer<QNetworkReply>> m_requests;
    Handle m_nextHandle = 1;
    int m_requestsSent = 0;
};
