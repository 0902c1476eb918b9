#pragma once

#include "sync/status/StatusResponse.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class SystemLog;

// Fetches one system-status feed, decodes it and keeps the last document
// that decoded (currentStatus); a repeating timer fetches it again. Every
// fetch asks for a fresh copy (a "_" time stamp in the query, no cache). A
// fetch or decoding that fails is tried again at once, kAttempts times in
// all; then one line goes to the system log and the last good document
// stays. Decoding runs on a worker; the document is set on the GUI thread.
//
// A new check() or a timer tick drops a check still running: its outcome is
// never delivered. Nothing of a check outlives the checker.
class StatusChecker : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 4;

    // Starts the timer (when there is an interval) and the first check.
    // log may be null (nothing is logged).
    StatusChecker(const QUrl& endpoint, std::optional<double> autoCheckInterval, SystemLog* log,
                  QObject* parent = nullptr);
    ~StatusChecker() override;

    QUrl endpoint() const { return m_endpoint; }
    // Only stored: the running timer keeps its interval until
    // startAutoCheckTimer().
    std::optional<double> autoCheckInterval() const { return m_autoCheckInterval; }
    void setAutoCheckInterval(std::optional<double> seconds) { m_autoCheckInterval = seconds; }

    const std::optional<StatusResponse>& currentStatus() const { return m_currentStatus; }
    // Replaces the document (the provider clears it to fetch anew).
    void setCurrentStatus(const std::optional<StatusResponse>& status);

    // The address a check fetches now: the endpoint with a "_" query item
    // holding the current time in seconds since 1970.
    QUrl requestURL() const;
    static QUrl requestURL(const QUrl& endpoint, double secondsSince1970);

    // Drops a running check and starts a new one.
    void check();
    bool isChecking() const { return m_inFlight != 0; }
    // (Re)makes the repeating timer from autoCheckInterval; none stops it.
    void startAutoCheckTimer();
    // The running timer's interval in milliseconds; -1 when none runs.
    int timerInterval() const;

Q_SIGNALS:
    // currentStatus has a new value.
    void currentStatusChanged();

private:
    QNetworkAccessManager* session();
    void fetch(quint64 check, const QUrl& address, int attempt);
    void attemptFailed(quint64 check, const QUrl& address, int attempt, const QString& error);
    void log(bool error, const QString& line) const;

    SystemLog* m_log;
    QUrl m_endpoint;
    std::optional<double> m_autoCheckInterval;
    std::optional<StatusResponse> m_currentStatus;
    QNetworkAccessManager* m_session = nullptr;
    quint64 m_inFlight = 0;
    quint64 m_lastCheck = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_autoCheckTimer = nullptr;
};
