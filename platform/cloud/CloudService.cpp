/*
 * Makes the cloud backend on demand and replaces it when the settings behind it change. Options,
 * factory, configuration and credentials all go through dropBackend(), which also discards the
 * change watch and the cached subscriptions, since they belong to the old backend. Once
 * registered, a change travels from the watch through deliverPushes() and pushTo() to the
 * remoteNotificationReceived signal.
 */
#include "platform/cloud/CloudService.h"

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudChangeWatch.h"
#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudNotification.h"
#include "platform/cloud/embedded/EmbeddedCloudBackend.h"
#include "platform/cloud/postgres/PostgresServerModule.h"
#include "platform/core/Dispatch.h"

#include <QPointer>

CloudService::CloudService(CloudConfiguration configuration, SecretStore* secrets,
                           QString defaultContainerIdentifier, QObject* parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_secrets(secrets),
      m_defaultIdentifier(std::move(defaultContainerIdentifier))
{}

CloudService::~CloudService()
{
    // Ends the watch while the other members, such as m_subscriptions, still exist.
    m_watch.reset();
}

void CloudService::setBackendOptions(const CloudSqlStore::Options& options)
{
    m_options = options;
    dropBackend();
}

void CloudService::setBackendFactory(BackendFactory factory)
{
    m_factory = std::move(factory);
    dropBackend();
}

std::shared_ptr<CloudBackend> CloudService::backend()
{
    // A factory wins over the configuration, and a server wins over the local folder. The choice
    // holds until dropBackend().
    if (!m_backend) {
        if (m_factory)
            m_backend = m_factory(m_configuration);
        else if (m_configuration.usesServer())
            m_backend =
                makePostgresCloudBackend(m_configuration.serverAddress, m_secrets, m_options);
        else
            m_backend =
                std::make_shared<EmbeddedCloudBackend>(m_configuration.localFolder, m_options);
    }
    return m_backend;
}

void CloudService::dropBackend()
{
    // Containers made before keep the old backend until they go.
    m_watch.reset();
    m_backend.reset();
    m_subscriptions.clear();
    // startWatch() calls backend(), so a registered service makes its new backend right here and
    // not at the next use. The old one must be reset before this.
    if (m_registered)
        startWatch();
}

void CloudService::setConfiguration(const CloudConfiguration& configuration)
{
    // Compared before the assignment below overwrites the old configuration. The new one is stored
    // even when the place is the same.
    const bool samePlace = configuration.namesSamePlace(m_configuration);
    m_configuration = configuration;
    if (samePlace)
        return;
    // Comes before the signal, so that a listener asking for a container gets one on the new
    // backend.
    dropBackend();
    Q_EMIT accountChanged();
}

void CloudService::credentialsChanged()
{
    dropBackend();
    Q_EMIT accountChanged();
}

std::shared_ptr<CloudContainer> CloudService::container(const QString& identifier)
{
    return std::make_shared<CloudContainer>(identifier, backend());
}

std::shared_ptr<CloudContainer> CloudService::defaultContainer()
{
    return container(m_defaultIdentifier);
}

void CloudService::registerForRemoteNotifications()
{
    if (m_registered)
        return;
    m_registered = true;
    startWatch();
}

void CloudService::startWatch()
{
    m_watch = backend()->watchChanges();
    // Without a watch no pushes arrive until a later dropBackend() tries again.
    if (m_watch)
        connect(m_watch.get(), &CloudChangeWatch::changed, this, &CloudService::deliverPushes);
}

void CloudService::deliverPushes()
{
    // Pushes go only to the database subscriptions the account has saved.
    // Once some are known they are not asked for again with each push
    // (clients save them at their start and never delete them).
    if (!m_subscriptions.isEmpty()) {
        pushTo(m_subscriptions);
        return;
    }
    // An empty list counts as not yet read, so an account without subscriptions is asked again at
    // each change.
    std::shared_ptr<CloudBackend> source = backend();
    QPointer<CloudService> self(this);
    source->submit([source, self] {
        const CloudBackend::Subscriptions found = source->subscriptions();
        Dispatch::mainAsync([self, source, found] {
            // The answer can come late. The service may be gone, or its backend replaced, and
            // caching the old backend's list would send its subscription IDs as pushes for the new
            // account. After a read error the cache stays empty, so the next change asks again.
            if (!self || self->m_backend != source || found.error)
                return;
            self->m_subscriptions = found.subscriptions;
            self->pushTo(found.subscriptions);
        });
    });
}

void CloudService::pushTo(const QList<CloudSubscription>& subscriptions)
{
    // The change signal is handled without details, so one change gives one push per subscription,
    // each naming the default container.
    for (const CloudSubscription& subscription : subscriptions)
        Q_EMIT remoteNotificationReceived(
            CloudNotification(CloudNotification::Type::Database, subscription.subscriptionID(),
                              m_defaultIdentifier, subscription.notificationInfo().alertBody)
                .userInfo());
}
