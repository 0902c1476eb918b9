#pragma once

#include "sync/status/StatusResponse.h"

#include <QObject>

#include <functional>

class StatusChecker;
class SystemLog;
class Settings;

// Watches the developer and the consumer system-status feeds through two
// checkers (made on first use, refetching every 300 s) and keeps lists made
// from their documents: each feed's services, the issues still going on
// (developer feed first) and the developer feed's issues that are over.
// Each service gives at most one issue: one still going on when it has
// one, else its latest that ended. isPerformingInitialLoad stays true
// until either feed has delivered a document. Every list says when it
// changes.
class StatusProvider : public QObject {
    Q_OBJECT
public:
    static constexpr double kAutoCheckInterval = 300;

    // Makes both checkers (the developer feed's first), which fetch at once.
    // log may be null.
    StatusProvider(Settings& settings, SystemLog* log, QObject* parent = nullptr);
    ~StatusProvider() override;

    const QList<Service>& developerServices() const { return m_developerServices; }
    const QList<Service>& consumerServices() const { return m_consumerServices; }
    const QList<Service::Event>& activeIssues() const { return m_activeIssues; }
    const QList<Service::Event>& resolvedIssues() const { return m_resolvedIssues; }
    bool isPerformingInitialLoad() const { return m_isPerformingInitialLoad; }

    StatusChecker* developerChecker();
    StatusChecker* consumerChecker();

    // Clears both documents (and so every list) and fetches both feeds anew.
    void refresh();

    // The feeds' addresses: the setting when it holds an address, else the
    // default.
    static QUrl defaultDeveloperFeed();
    static QUrl defaultConsumerFeed();
    static QUrl feedAddress(const Settings& settings, QLatin1StringView key, const QUrl& fallback);

    // The issue of a service: an event still going on (the last such in
    // feed order) when there is one, else its latest ended event; none for a
    // service without events.
    static std::optional<Service::Event> latestEvent(const Service& service);
    static bool isActive(const Service::Event& event) { return !event.epochEndDate.has_value(); }
    // The issues of a document that pass the test, in service order.
    static QList<Service::Event> issues(const std::optional<StatusResponse>& document,
                                        const std::function<bool(const Service::Event&)>& passes);

Q_SIGNALS:
    void developerServicesChanged();
    void consumerServicesChanged();
    void activeIssuesChanged();
    void resolvedIssuesChanged();
    void isPerformingInitialLoadChanged();

private:
    StatusChecker* makeChecker(QLatin1StringView key, const QUrl& fallback);
    void followDeveloper();
    void followConsumer();
    void updateInitialLoad();
    void updateActiveIssues();

    Settings& m_settings;
    SystemLog* m_log;
    QList<Service> m_developerServices;
    QList<Service> m_consumerServices;
    QList<Service::Event> m_activeIssues;
    QList<Service::Event> m_resolvedIssues;
    bool m_isPerformingInitialLoad = true;
    StatusChecker* m_developerChecker = nullptr;
    StatusChecker* m_consumerChecker = nullptr;
};
