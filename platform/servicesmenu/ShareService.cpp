/*
 * Exports two D-Bus methods and passes their calls on to a request handler. A call arrives in a
 * slot of the bus object, which first checks the sender's user id, then calls the handler and
 * turns a non-empty answer into an error reply. start() connects, creates the bus object and
 * registers it; the destructor undoes this in reverse. The handler is held by reference
 * throughout.
 */
#include "platform/servicesmenu/ShareService.h"

#include "platform/clipboard/ClipboardContent.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QMap>

#include <unistd.h>

// The object exported on the bus; its slots are the two methods.
class ServicesBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.corvalstone.Tessarine.Services")
public:
    ServicesBusObject(ServicesRequestHandler& handler, QDBusConnection connection)
        : m_handler(handler), m_connection(std::move(connection))
    {}

public Q_SLOTS:
    // The parameter type is spelled out: the bus matches it by its name.
    void service(const QMap<QString, QByteArray>& representations, const QDBusMessage& message)
    {
        // The refusal has already been sent by then, so the slot returns without a reply of its
        // own.
        if (!fromOwnUser(message))
            return;
        ClipboardContent selection;
        for (auto entry = representations.constBegin(); entry != representations.constEnd();
             ++entry) {
            // An entry without a type identifier is skipped and the rest is kept. A map with
            // nothing usable still reaches the handler, as an empty selection.
            if (!entry.key().isEmpty())
                selection.setData(entry.key(), entry.value());
        }
        answer(message, m_handler.storeSelection(selection));
    }

    void uploadFileService(const QString& fileUrl, const QDBusMessage& message)
    {
        if (!fromOwnUser(message))
            return;
        answer(message, m_handler.shareFile(fileUrl));
    }

private:
    // The user id comes from the bus, looked up by the sender's connection name, not from anything
    // the message says. A lookup that fails counts as a refusal.
    bool fromOwnUser(const QDBusMessage& message)
    {
        QDBusConnectionInterface* bus = m_connection.interface();
        const QDBusReply<uint> uid = bus ? bus->serviceUid(message.service()) : QDBusReply<uint>();
        if (uid.isValid() && uid.value() == ::getuid())
            return true;
        // Without this, QtDBus would send its own empty reply once the slot returns, in addition
        // to the error.
        message.setDelayedReply(true);
        m_connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                   QStringLiteral("Not the same user")));
        return false;
    }

    void answer(const QDBusMessage& message, const QString& error)
    {
        // Nothing is sent for success: QtDBus answers a slot that returns nothing with an empty
        // reply.
        if (error.isEmpty())
            return;
        message.setDelayedReply(true);
        m_connection.send(
            message.createErrorReply(QString::fromLatin1(ShareService::kFailedError), error));
    }

    ServicesRequestHandler& m_handler;
    QDBusConnection m_connection;
};

struct ShareService::Private {
    ServicesRequestHandler& handler;
    std::unique_ptr<ServicesBusObject> object;
    // Empty while the shared session bus is used; otherwise the name of a private connection.
    QString connectionName;
    bool started = false;
};

ShareService::ShareService(ServicesRequestHandler& handler, QObject* parent)
    : QObject(parent), d(new Private{handler, nullptr, QString(), false})
{
    // QtDBus can unpack the map argument only into a registered type, so this comes before start()
    // can export the object.
    qDBusRegisterMetaType<QMap<QString, QByteArray>>();
}

ShareService::~ShareService()
{
    if (d->started) {
        QDBusConnection connection = d->connectionName.isEmpty()
                                         ? QDBusConnection::sessionBus()
                                         : QDBusConnection(d->connectionName);
        connection.unregisterObject(QString::fromLatin1(kObjectPath));
    }
    // The name is set before connecting, so this also cleans up after a failed start(). The shared
    // session bus is left open for its other users.
    if (!d->connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(d->connectionName);
}

bool ShareService::start(const QString& busAddress)
{
    if (d->started)
        return true;
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!busAddress.isEmpty()) {
        // The object's own address keeps the names of two services in one process apart.
        d->connectionName = QStringLiteral("tessarine-services-%1").arg(quintptr(this));
        connection = QDBusConnection::connectToBus(busAddress, d->connectionName);
    }
    if (!connection.isConnected()) {
        qWarning("Services menu: no session bus: %s", qPrintable(connection.lastError().message()));
        return false;
    }
    d->object = std::make_unique<ServicesBusObject>(d->handler, connection);
    if (!connection.registerObject(QString::fromLatin1(kObjectPath), d->object.get(),
                                   QDBusConnection::ExportAllSlots)) {
        qWarning("Services menu: the object path %s is taken", kObjectPath);
        d->object.reset();
        return false;
    }
    d->started = true;
    return true;
}

bool ShareService::isStarted() const
{
    return d->started;
}

#include "ShareService.moc"
