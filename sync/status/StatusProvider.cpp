/*
 * Combines two status feeds into the lists that users of the provider read. Whenever a checker's
 * document changes, its slot recomputes the loading flag and the active issues from both
 * documents, then the lists that depend on that feed alone. Results pass through assign(), which
 * signals real changes only. The update methods use the checker pointers directly, so both
 * checkers must exist before any of them runs; the constructor sees to that.
 */
#include "sync/status/StatusProvider.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "sync/status/StatusChecker.h"

namespace {

const QString kFeedHost = QStringLiteral("https://www.apple.com");

template <typename T>
void assign(T& field, const T& value, StatusProvider* provider, void (StatusProvider::*changed)())
{
    // The checkers signal on every set, so this comparison is what keeps a periodic refetch with
    // the same content from signalling. The field is stored before the signal, so slots read the
    // new value.
    if (field == value)
        return;
    field = value;
    Q_EMIT(provider->*changed)();
}

} // namespace

StatusProvider::StatusProvider(Settings& settings, SystemLog* log, QObject* parent)
    : QObject(parent), m_settings(settings), m_log(log)
{
    // The developer checker first, so its feed is fetched first.
    StatusChecker* developer = developerChecker();
    // Both checkers are made before either is connected, because each slot reads the documents of
    // both.
    StatusChecker* consumer = consumerChecker();
    connect(developer, &StatusChecker::currentStatusChanged, this, [this] {
        updateInitialLoad();
        updateActiveIssues();
        followDeveloper();
    });
    connect(consumer, &StatusChecker::currentStatusChanged, this, [this] {
        updateInitialLoad();
        updateActiveIssues();
        followConsumer();
    });
    updateInitialLoad();
    updateActiveIssues();
    followDeveloper();
    followConsumer();
}

StatusProvider::~StatusProvider() = default;

QUrl StatusProvider::defaultDeveloperFeed()
{
    return QUrl(kFeedHost +
                QStringLiteral("/support/systemstatus/data/developer/system_status_en_US.js"
                               "?callback=jsonCallback"));
}

QUrl StatusProvider::defaultConsumerFeed()
{
    return QUrl(kFeedHost + QStringLiteral("/support/systemstatus/data/system_status_en_US.js"));
}

QUrl StatusProvider::feedAddress(const Settings& settings, QLatin1StringView key,
                                 const QUrl& fallback)
{
    const QString text = settings.stringForKey(key).trimmed();
    const QUrl address(text, QUrl::StrictMode);
    // The scheme test catches text that parses as a relative address: "feed.js" is a valid QUrl,
    // but it can't be fetched by itself, so the fallback is used.
    if (text.isEmpty() || !address.isValid() || address.scheme().isEmpty())
        return fallback;
    return address;
}

StatusChecker* StatusProvider::makeChecker(QLatin1StringView key, const QUrl& fallback)
{
    // The provider is the checker's parent and so deletes it. The checker's constructor starts the
    // first fetch, which means that the settings key is read once; a later change to it doesn't
    // reach an existing checker.
    return new StatusChecker(feedAddress(m_settings, key, fallback), kAutoCheckInterval, m_log,
                             this);
}

StatusChecker* StatusProvider::developerChecker()
{
    if (!m_developerChecker)
        m_developerChecker = makeChecker(DefaultsKey::SBDeveloperFeedURL, defaultDeveloperFeed());
    return m_developerChecker;
}

StatusChecker* StatusProvider::consumerChecker()
{
    if (!m_consumerChecker)
        m_consumerChecker = makeChecker(DefaultsKey::SBConsumerFeedURL, defaultConsumerFeed());
    return m_consumerChecker;
}

std::optional<Service::Event> StatusProvider::latestEvent(const Service& service)
{
    // An incident still going on outweighs any that ended, however late.
    for (auto event = service.events.crbegin(); event != service.events.crend(); ++event)
        if (isActive(*event))
            return *event;
    // Every event left here has an end date, so the order is by real dates. Ends at 10, 30 and 20
    // give the one at 30; of two equal ends the later in the feed wins, since the sort is stable.
    const QList<Service::Event> sorted = service.sortedEvents();
    if (sorted.isEmpty())
        return std::nullopt;
    return sorted.last();
}

QList<Service::Event>
StatusProvider::issues(const std::optional<StatusResponse>& document,
                       const std::function<bool(const Service::Event&)>& passes)
{
    QList<Service::Event> found;
    if (!document)
        return found;
    // The test sees just the event chosen for the service, not all of them. A service with one
    // ended and one running event therefore counts as active and adds nothing to the resolved
    // issues, although it has an ended event.
    for (const Service& service : document->services)
        if (const std::optional<Service::Event> event = latestEvent(service);
            event && passes(*event))
            found.append(*event);
    return found;
}

void StatusProvider::updateInitialLoad()
{
    // One document is enough to end the loading state, so a feed that keeps failing can't hold it
    // up.
    const bool loaded = m_developerChecker->currentStatus().has_value() ||
                        m_consumerChecker->currentStatus().has_value();
    assign(m_isPerformingInitialLoad, !loaded, this,
           &StatusProvider::isPerformingInitialLoadChanged);
}

void StatusProvider::updateActiveIssues()
{
    // Rebuilt from both documents each time, as the single list mixes the two feeds and the part
    // of one can't be replaced alone.
    QList<Service::Event> active = issues(m_developerChecker->currentStatus(), &isActive);
    active += issues(m_consumerChecker->currentStatus(), &isActive);
    assign(m_activeIssues, active, this, &StatusProvider::activeIssuesChanged);
}

void StatusProvider::followDeveloper()
{
    const std::optional<StatusResponse>& document = m_developerChecker->currentStatus();
    // Resolved issues come from the developer feed only; followConsumer() has no counterpart.
    assign(m_resolvedIssues,
           issues(document, [](const Service::Event& event) { return !isActive(event); }), this,
           &StatusProvider::resolvedIssuesChanged);
    // A cleared document gives an empty list, which is how refresh() empties what is shown.
    assign(m_developerServices, document ? document->services : QList<Service>(), this,
           &StatusProvider::developerServicesChanged);
}

void StatusProvider::followConsumer()
{
    const std::optional<StatusResponse>& document = m_consumerChecker->currentStatus();
    assign(m_consumerServices, document ? document->services : QList<Service>(), this,
           &StatusProvider::consumerServicesChanged);
}

void StatusProvider::refresh()
{
    // Clearing runs the connected slots within the call, so the lists are already empty when the
    // fetches start. Both documents go before either check: while one remained, the loading flag
    // would still count as loaded.
    developerChecker()->setCurrentStatus(std::nullopt);
    consumerChecker()->setCurrentStatus(std::nullopt);
    assign(m_isPerformingInitialLoad, true, this, &StatusProvider::isPerformingInitialLoadChanged);
    // check() drops a request still under way, so a fetch begun before the refresh can't fill the
    // lists again. The repeating timers are left as they run.
    developerChecker()->check();
    consumerChecker()->check();
}
