#pragma once

#include "platform/cloud/CloudConfiguration.h"
#include "platform/cloud/CloudSubscription.h"
#include "platform/cloud/sql/CloudSqlStore.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class CloudBackend;
class CloudChangeWatch;
class CloudContainer;
class SecretStore;

// The cloud account of this user: makes the containers on the backend the
// configuration names, tells when the account changed (another server or
// folder, another password), and turns other clients' changes into pushes
// for the account's database subscriptions. Lives on the GUI thread.
class CloudService : public QObject {
    Q_OBJECT
public:
    // Backend options (tombstone retention…) are for tests and benchmarks;
    // a backend factory replaces the real backends in tests.
    using BackendFactory = std::function<std::shared_ptr<CloudBackend>(const CloudConfiguration&)>;

    CloudService(CloudConfiguration configuration, SecretStore* secrets,
                 QString defaultContainerIdentifier, QObject* parent = nullptr);
    ~CloudService() override;

    CloudConfiguration configuration() const { return m_configuration; }
    // Another server or folder: the account changed (a folder set while a
    // server is used changes nothing yet).
    void setConfiguration(const CloudConfiguration& configuration);
    // The password in the keyring changed: connections are made anew and the
    // account changed.
    void credentialsChanged();

    // A container on the current backend.
    std::shared_ptr<CloudContainer> container(const QString& identifier);
    std::shared_ptr<CloudContainer> defaultContainer();

    // Starts turning other clients' changes into pushes (remoteNotification);
    // follows the backend when the configuration changes.
    void registerForRemoteNotifications();

    void setBackendOptions(const CloudSqlStore::Options& options);
    void setBackendFactory(BackendFactory factory);
    // The backend in use (made on first use).
    std::shared_ptr<CloudBackend> backend();

Q_SIGNALS:
    void accountChanged();
    // A push: the dictionary that CloudNotification reads back.
    void remoteNotificationReceived(const QVariantMap& userInfo);

private:
    void dropBackend();
    void startWatch();
    void deliverPushes();
    void pushTo(const QList<CloudSubscription>& subscriptions);

    CloudConfiguration m_configuration;
    SecretStore* m_secrets;
    QString m_defaultIdentifier;
    CloudSqlStore::Options m_options;
    BackendFactory m_factory;
    std::shared_ptr<CloudBackend> m_backend;
    std::unique_ptr<CloudChangeWatch> m_watch;
    // The database subscriptions of the backend, once read.
    QList<CloudSubscription> m_subscriptions;
    bool m_registered = false;
};
