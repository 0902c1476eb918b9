/*
 * Downloads a status feed over HTTP, has a worker thread decode it and publishes the result
 * through currentStatusChanged. Control runs from check() to fetch(), then to the reply's handler
 * and the decoding watcher's handler; a failure in either goes to attemptFailed(), which calls
 * fetch() again or gives up. Each check has its own number, and both handlers compare it with
 * m_inFlight, so results of a replaced check are dropped. The members are touched in the checker's
 * own thread; the worker gets just the body.
 */
#include "sync/status/StatusChecker.h"

#include "platform/syslog/SystemLog.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("StatusChecker");
constexpr int kTransferTimeoutMs = 60000;

} // namespace

StatusChecker::StatusChecker(const QUrl& endpoint, std::optional<double> autoCheckInterval,
                             SystemLog* log, QObject* parent)
    : QObject(parent), m_log(log), m_endpoint(endpoint), m_autoCheckInterval(autoCheckInterval)
{
    startAutoCheckTimer();
    check();
}

StatusChecker::~StatusChecker()
{
    // A check still running finds nobody: its reply and watcher go with us.
    m_inFlight = 0;
}

void StatusChecker::log(bool error, const QString& line) const
{
    if (m_log)
        m_log->write(error ? SystemLog::Level::Error : SystemLog::Level::Debug, kCategory, line);
}

void StatusChecker::setCurrentStatus(const std::optional<StatusResponse>& status)
{
    // The signal goes out even when the new value equals the old one; receivers that care must
    // compare for themselves.
    m_currentStatus = status;
    Q_EMIT currentStatusChanged();
}

QUrl StatusChecker::requestURL(const QUrl& endpoint, double secondsSince1970)
{
    if (!endpoint.isValid())
        return endpoint;
    // Starts from the endpoint's own query, so existing items survive: "?callback=x" becomes
    // "?callback=x&_=" followed by the seconds.
    QUrlQuery query(endpoint);
    query.addQueryItem(QStringLiteral("_"),
                       QString::number(secondsSince1970, 'g', QLocale::FloatingPointShortest));
    QUrl address = endpoint;
    address.setQuery(query);
    return address.isValid() ? address : endpoint;
}

QUrl StatusChecker::requestURL() const
{
    return requestURL(m_endpoint, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

QNetworkAccessManager* StatusChecker::session()
{
    if (!m_session) {
        m_session = new QNetworkAccessManager(this);
        m_session->setCache(nullptr);
    }
    return m_session;
}

void StatusChecker::check()
{
    log(false, QStringLiteral("check()"));
    // Cleared before the abort because abort() emits finished() at once, inside this call. The old
    // handler then finds that its number differs from 0, frees its reply and returns instead of
    // starting another attempt.
    m_inFlight = 0;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->abort();
    }
    // Numbers start at 1 and aren't reused, which leaves 0 free to mean that no check runs. If
    // check 3 is replaced, its late handlers compare 3 with 4 and stop.
    m_inFlight = ++m_lastCheck;
    // The address is built once per check, so repeated attempts send the same time stamp.
    fetch(m_inFlight, requestURL(), 1);
}

void StatusChecker::fetch(quint64 check, const QUrl& address, int attempt)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = session()->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, check, address, attempt] {
        // Comes before the number test so that the reply of a dropped check is freed too.
        reply->deleteLater();
        if (check != m_inFlight)
            return;
        m_reply = nullptr;
        // The status code doesn't matter: any body is read as a feed.
        if (reply->error() != QNetworkReply::NoError && reply->bytesAvailable() == 0 &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            // Only a failure with neither a body nor an HTTP status ends here. An empty answer
            // with status 500 goes on to the decoder, fails there as not being JSON and is tried
            // again that way.
            attemptFailed(check, address, attempt, reply->errorString());
            return;
        }
        const QByteArray body = reply->readAll();
        auto* watcher = new QFutureWatcher<StatusResponse::Decoded>(this);
        connect(watcher, &QFutureWatcher<StatusResponse::Decoded>::finished, this,
                [this, watcher, check, address, attempt] {
                    watcher->deleteLater();
                    // Tested a second time because a new check may have begun during decoding.
                    // m_reply is null by then, so check() had nothing to abort and only the number
                    // tells.
                    if (check != m_inFlight)
                        return;
                    const StatusResponse::Decoded decoded = watcher->result();
                    if (!decoded.response) {
                        attemptFailed(check, address, attempt, decoded.error);
                        return;
                    }
                    // Reset before the document is set, so that slots on currentStatusChanged see
                    // isChecking() as false and may start a new check without its number being
                    // wiped afterwards.
                    m_inFlight = 0;
                    setCurrentStatus(decoded.response);
                    log(false, QStringLiteral("Finished loading %1")
                                   .arg(address.toString(QUrl::FullyEncoded)));
                });
        watcher->setFuture(QtConcurrent::run(&StatusResponse::decode, body));
    });
}

void StatusChecker::attemptFailed(quint64 check, const QUrl& address, int attempt,
                                  const QString& error)
{
    // Attempts count from 1: failures of 1, 2 and 3 start the next one, and a failure of 4 is
    // logged. m_inFlight stays set in between, so isChecking() holds across the retries.
    if (attempt < kAttempts) {
        fetch(check, address, attempt + 1);
        return;
    }
    m_inFlight = 0;
    log(true,
        QStringLiteral("Error loading %1: %2").arg(address.toString(QUrl::FullyEncoded), error));
}

void StatusChecker::startAutoCheckTimer()
{
    log(false, QStringLiteral("startAutoCheckTimer()"));
    if (m_autoCheckTimer)
        m_autoCheckTimer->stop();
    // With no interval the timer object is kept but stays stopped, ready for a later start.
    if (!m_autoCheckInterval)
        return;
    if (!m_autoCheckTimer) {
        m_autoCheckTimer = new QTimer(this);
        // The system may move a tick a little to save energy.
        m_autoCheckTimer->setTimerType(Qt::CoarseTimer);
        connect(m_autoCheckTimer, &QTimer::timeout, this, &StatusChecker::check);
    }
    // Keeps the cast to int within range: 300 seconds give 300000, zero or a negative interval
    // gives 1 millisecond, and very long ones stop at the largest 32-bit int, about 24.8 days.
    const double milliseconds = std::clamp(*m_autoCheckInterval * 1000.0, 1.0, 2147483647.0);
    m_autoCheckTimer->start(int(milliseconds));
}

int StatusChecker::timerInterval() const
{
    return m_autoCheckTimer && m_autoCheckTimer->isActive() ? m_autoCheckTimer->interval() : -1;
}
