/*
 * Fetches an update feed over HTTP, compares its newest version with the running one and reports
 * the result. Both public checks go through check(), which either settles the matter at once or
 * starts a request that finished() completes; each result is emitted as checkFinished() and then
 * handed to present(). One request runs at a time, held in m_reply, and m_byUser tells whether its
 * result is owed to the user. The switch, interval and last check time live in the settings; a
 * check itself consults neither the switch nor the interval.
 */
#include "platform/desktop/FeedUpdater.h"

#include "platform/applications/DesktopApplications.h"
#include "platform/core/AlertPresenter.h"
#include "platform/core/Settings.h"
#include "platform/desktop/UpdateFeed.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <cmath>

namespace {

// The names the values are stored under: after a rename, values saved earlier would no longer be
// found.
const QString feedKey = QStringLiteral("SUFeedURL");
const QString automaticKey = QStringLiteral("SUEnableAutomaticChecks");
const QString intervalKey = QStringLiteral("SUScheduledCheckInterval");
const QString lastCheckKey = QStringLiteral("SULastCheckTime");
// In seconds: one day.
constexpr double defaultInterval = 86400;

// The version built in serves when the application has set none, so there is always something to
// compare with.
QString applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(TESSARINE_VERSION) : version;
}

} // namespace

FeedUpdater::FeedUpdater(Settings* settings, AlertPresenter* alerts,
                         DesktopApplications* desktopApps, const QString& currentVersion,
                         QObject* parent)
    : Updater(parent), m_settings(settings), m_alerts(alerts), m_desktopApps(desktopApps),
      m_currentVersion(currentVersion.isEmpty() ? applicationVersion() : currentVersion)
{}

FeedUpdater::~FeedUpdater()
{
    // abort() emits finished() at once, so the connections are cut first; otherwise finished()
    // would run, and emit a result, on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QNetworkAccessManager* FeedUpdater::network()
{
    // Made at the first request, so an updater that never fetches anything creates no network
    // manager. As its parent, this object deletes it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

bool FeedUpdater::automaticallyChecksForUpdates() const
{
    return m_settings->boolForKey(automaticKey);
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    m_settings->setBool(automaticKey, on);
}

double FeedUpdater::updateCheckInterval() const
{
    // Only a missing key gives the default; a stored 0 is returned as 0.
    return m_settings->contains(intervalKey) ? m_settings->doubleForKey(intervalKey)
                                             : defaultInterval;
}

void FeedUpdater::setUpdateCheckInterval(double seconds)
{
    // The interval keeps the type it is stored with: an integer (as the first
    // run writes it) stays one while the seconds are whole, a real stays real.
    const bool storedReal = m_settings->object(intervalKey).typeId() == QMetaType::Double;
    // Below 1e15 a double still holds whole numbers exactly and the value fits a qint64; the limit
    // also rules out infinity, which equals its own truncation. With an integer stored, 3600.0 is
    // saved as the integer 3600, while 0.5 is saved as a real, and later values then stay real.
    const bool whole = std::trunc(seconds) == seconds && std::abs(seconds) < 1e15;
    if (whole && !storedReal)
        m_settings->setInteger(intervalKey, qint64(seconds));
    else
        m_settings->setDouble(intervalKey, seconds);
}

QDateTime FeedUpdater::lastUpdateCheckDate() const
{
    return m_settings->dateForKey(lastCheckKey);
}

QUrl FeedUpdater::feedUrl() const
{
    // Trimmed so that an address of nothing but spaces counts as not set.
    return QUrl(m_settings->stringForKey(feedKey).trimmed());
}

void FeedUpdater::checkForUpdatesInBackground()
{
    check(false);
}

void FeedUpdater::checkForUpdates()
{
    check(true);
}

// Returns -1, 0 or 1 as a is older than, equal to or newer than b, judged by the first part that
// differs. 1.10 is newer than 1.9, since 10 and 9 compare as numbers.
int FeedUpdater::compareVersions(const QString& a, const QString& b)
{
    static const QRegularExpression separators(QStringLiteral("[.\\-_ ]"));
    const QStringList left = a.trimmed().split(separators, Qt::SkipEmptyParts);
    const QStringList right = b.trimmed().split(separators, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // The shorter version is filled up with zeros, so 2 equals 2.0. Against 2.0-beta, 2.0 gets
        // a third part "0", a number, which ranks above the word "beta".
        const QString x = i < left.size() ? left.at(i) : QStringLiteral("0");
        const QString y = i < right.size() ? right.at(i) : QStringLiteral("0");
        bool xNumber = false;
        bool yNumber = false;
        const qulonglong xValue = x.toULongLong(&xNumber);
        const qulonglong yValue = y.toULongLong(&yNumber);
        int order = 0;
        if (xNumber && yNumber)
            order = xValue < yValue ? -1 : xValue > yValue ? 1 : 0;
        else if (xNumber != yNumber)
            order = xNumber ? 1 : -1; // 2.0 is newer than 2.0-beta
        else
            order = qBound(-1, x.compare(y), 1);
        if (order != 0)
            return order;
    }
    return 0;
}

// Starts a check, or joins the one under way. Without a usable address the result is emitted and
// presented before this returns; otherwise it comes later, through finished().
void FeedUpdater::check(bool byUser)
{
    if (m_reply) {
        // One check at a time; a request by the user during a background
        // check makes that check report to the user.
        m_byUser = m_byUser || byUser;
        return;
    }
    const QUrl url = feedUrl();
    if (url.isEmpty()) {
        // Background checks may come again and again, so the log line is written only once. A
        // check by the user sets the flag as well, since the alert tells the same.
        if (!m_saidNotConfigured && !byUser)
            qInfo().noquote() << "No update feed address is set; updates are not checked";
        m_saidNotConfigured = true;
        Result result;
        result.outcome = Outcome::NotConfigured;
        Q_EMIT checkFinished(result);
        present(result, byUser);
        return;
    }
    // Noted before the outcome is known, so a failed check counts as a check too. One without an
    // address has returned above and leaves the date alone.
    m_settings->setDate(lastCheckKey, QDateTime::currentDateTimeUtc());
    // QUrl keeps the scheme in lower case, so "HTTPS" passes as well. An address with no scheme,
    // or one such as file:, fails here.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        Result result;
        result.outcome = Outcome::Failed;
        result.error = QStringLiteral("the feed address is not an http or https address");
        qWarning().noquote() << "Update check failed:" << result.error;
        Q_EMIT checkFinished(result);
        present(result, byUser);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect may lead from http to https but not back from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(QStringLiteral("Tessarine/") + m_currentVersion));
    // Set before the request starts, so that finished() finds the right value however soon it
    // runs.
    m_byUser = byUser;
    m_reply = network()->get(request);
    // Stops a feed that grows too large while it is still arriving. The abort also ends in
    // finished(), which clears m_reply and reports the failure.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > maxFeedBytes && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &FeedUpdater::finished);
}

void FeedUpdater::finished()
{
    // The state is cleared before anything is emitted or shown, so a check begun by a receiver of
    // checkFinished() starts a new request instead of joining the finished one. The reply is
    // deleted later because it is still emitting its signal.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const bool byUser = m_byUser;
    m_byUser = false;

    Result result;
    if (reply->error() != QNetworkReply::NoError) {
        result.outcome = Outcome::Failed;
        result.error = reply->error() == QNetworkReply::OperationCanceledError
                           ? QStringLiteral("the feed is larger than %1 bytes").arg(maxFeedBytes)
                           : reply->errorString();
    } else if (const std::optional<UpdateFeed> feed =
                   UpdateFeed::newest(reply->read(maxFeedBytes))) {
        result.version = feed->version;
        result.page = feed->page;
        // A feed whose newest version is older than the running one also counts as up to date.
        result.outcome = compareVersions(feed->version, m_currentVersion) > 0
                             ? Outcome::UpdateAvailable
                             : Outcome::UpToDate;
    } else {
        result.outcome = Outcome::Failed;
        result.error = QStringLiteral("the feed holds no version");
    }
    if (result.outcome == Outcome::Failed)
        qWarning().noquote() << "Update check failed:" << result.error;
    // Receivers learn the result first, as present() goes on only once the alert has been
    // answered.
    Q_EMIT checkFinished(result);
    present(result, byUser);
}

void FeedUpdater::present(const Result& result, bool byUser)
{
    // A background check speaks up only for a new version; its failures go to the log alone.
    // Without an alert presenter nothing is shown, but checkFinished() has been emitted all the
    // same.
    if (!m_alerts || (!byUser && result.outcome != Outcome::UpdateAvailable))
        return;
    AlertRequest request;
    switch (result.outcome) {
    case Outcome::UpdateAvailable:
        request.style = AlertStyle::Informational;
        request.messageText = QStringLiteral("A new version of Tessarine is available!");
        // Both versions go in with one arg() call, so a "%2" in the feed's version text is not
        // taken for a marker.
        request.informativeText = QStringLiteral("Tessarine %1 is now available—you have %2.")
                                      .arg(result.version, m_currentVersion);
        if (!result.page.isEmpty()) {
            request.informativeText += QStringLiteral(" Its web page tells how to install it.");
            // The order matters: the answer's button 0 is taken below to mean opening the page.
            request.buttons = {QStringLiteral("Open Web Page"), QStringLiteral("Later")};
        }
        break;
    case Outcome::UpToDate:
        request.style = AlertStyle::Informational;
        request.messageText = QStringLiteral("You’re up to date!");
        request.informativeText =
            QStringLiteral("Tessarine %1 is currently the newest version available.")
                .arg(m_currentVersion);
        break;
    case Outcome::Failed:
        request.messageText = QStringLiteral("Update Error!");
        request.informativeText = QStringLiteral("An error occurred in retrieving update "
                                                 "information (%1). Please try again later.")
                                      .arg(result.error);
        break;
    case Outcome::NotConfigured:
        request.style = AlertStyle::Informational;
        request.messageText = QStringLiteral("Updates are not checked");
        request.informativeText = QStringLiteral("No update feed address is set.");
        break;
    }
    const AlertAnswer answer = m_alerts->present(request);
    // The page is tested again because an alert without one has no such button, yet its answer may
    // be 0 as well.
    if (result.outcome == Outcome::UpdateAvailable && !result.page.isEmpty() &&
        answer.button == 0 && m_desktopApps)
        m_desktopApps->openUrl(result.page);
}
