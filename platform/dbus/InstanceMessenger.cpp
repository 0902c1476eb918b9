/*
 * Exchanges string notifications with other processes as D-Bus signals and tells the handlers who
 * sent them. An incoming signal passes through the receiver to handleMessage(), which queues it
 * and looks its sender up in the cache or on the bus; Private::flush() then takes finished entries
 * from the head of the queue and deliver() calls the observers of that name. Outgoing ones go
 * through postTo(), which checks the name with splitChannel() just as addObserver() does. The
 * queue, cache and observer list are shared by these steps without a lock, so they belong to one
 * thread.
 */
#include "platform/dbus/InstanceMessenger.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Unique names are never reused while a bus runs, so what the bus said about
// a sender stays true; the cache is only bounded.
constexpr int kCredentialCacheSize = 256;
// An unanswered look-up also holds back the notifications queued behind it, for up to this many
// milliseconds.
constexpr int kCredentialTimeoutMs = 2000;

// The defaults mean "unknown" and remain for whatever the bus leaves out of its answer.
struct Credentials {
    qint64 pid = -1;
    qint64 uid = -1;
    QString executable;
};

// [A-Za-z_][A-Za-z0-9_]*, checked by hand: a regular expression here made
// every start compile one.
bool isValidElement(QStringView element)
{
    // Plain ASCII ranges, because QChar::isLetter() would also accept letters such as é, which
    // D-Bus names do not allow.
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    // The empty test must come first: front() may not be called on an empty view.
    if (element.isEmpty() || !letter(element.front()))
        return false;
    return std::all_of(element.begin(), element.end(),
                       [&letter](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

} // namespace

// Receives the bus's signals on the center's thread.
class DistributedSignalReceiver : public QObject {
    Q_OBJECT
public:
    explicit DistributedSignalReceiver(std::function<void(const QDBusMessage&)> handler,
                                       QObject* parent)
        : QObject(parent), m_handler(std::move(handler))
    {}

public Q_SLOTS:
    void onSignal(const QDBusMessage& message) { m_handler(message); }

private:
    std::function<void(const QDBusMessage&)> m_handler;
};

struct InstanceMessenger::Private {
    InstanceMessenger* q = nullptr;
    // QDBusConnection has no default constructor, so this is a placeholder until the messenger's
    // constructor assigns the real one.
    QDBusConnection connection{QString()};
    // Set only when this object opened its own connection; empty means the shared session bus,
    // which the destructor leaves open.
    QString privateConnectionName;
    // Target of the bus signals and also parent and context of the credential look-ups, so
    // deleting it ends both.
    DistributedSignalReceiver* receiver = nullptr;
    // Channels already connected on the bus. A name stays here after its last observer has gone,
    // so a later observer reuses the connection; signals arriving in between find no target in
    // deliver().
    QSet<QString> subscribed;

    // The owner pointer turns null by itself when the owner is destroyed; delivery and clean-up
    // both go by that.
    struct Observer {
        QString name;
        QPointer<QObject> owner;
        std::shared_ptr<Handler> handler;
    };
    QList<std::shared_ptr<Observer>> observers;

    // A notification's place in the queue. It becomes ready when its look-up has ended, whether or
    // not that found anything.
    struct Pending {
        InstanceMessage notification;
        bool ready = false;
    };
    QList<std::shared_ptr<Pending>> queue;
    // Keyed by the sender's unique bus name.
    QHash<QString, Credentials> credentials;

    void handleMessage(const QDBusMessage& message);
    void lookUpSender(const std::shared_ptr<Pending>& pending);
    void flush();
    void deliver(const InstanceMessage& notification);
};

void InstanceMessenger::Private::handleMessage(const QDBusMessage& message)
{
    if (message.path() != QLatin1String(kObjectPath))
        return;
    auto pending = std::make_shared<Pending>();
    InstanceMessage& notification = pending->notification;
    notification.name = message.interface() + QLatin1Char('.') + message.member();
    notification.senderBusName = message.service();
    const QList<QVariant> arguments = message.arguments();
    if (!arguments.isEmpty()) {
        // Only the first argument is examined; further ones are ignored.
        if (arguments.first().metaType().id() != QMetaType::QString) {
            qWarning("Ignored the notification %s from %s: its object is not a string",
                     qPrintable(notification.name), qPrintable(notification.senderBusName));
            return;
        }
        notification.object = arguments.first().toString();
        // Null is reserved for "no object", so an empty string that arrived as a null QString is
        // made empty but not null.
        if (notification.object.isNull())
            notification.object = QLatin1String("");
    }
    // Queued even when the sender is already known, to keep the order. If A still waits for its
    // look-up and B's sender is cached, B is ready at once, yet flush() stops at A and delivers
    // both when A's answer comes.
    queue.append(pending);
    const auto known = credentials.constFind(notification.senderBusName);
    if (known != credentials.cend()) {
        notification.senderPid = known->pid;
        notification.senderUid = known->uid;
        notification.senderExecutable = known->executable;
        pending->ready = true;
        flush();
        return;
    }
    lookUpSender(pending);
}

// Asks the bus without blocking, and fills in the queued entry when the answer comes. The lambda
// shares ownership of the entry. Notifications that arrive from a new sender before the first
// answer each start a look-up of their own, since the cache is filled only by a reply.
void InstanceMessenger::Private::lookUpSender(const std::shared_ptr<Pending>& pending)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionCredentials"));
    call << pending->notification.senderBusName;
    auto* watcher =
        new QDBusPendingCallWatcher(connection.asyncCall(call, kCredentialTimeoutMs), receiver);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, receiver,
        [this, pending](QDBusPendingCallWatcher* finished) {
            // Deleted later, because this code runs inside the watcher's own signal.
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            // An error reply, such as for a sender that has left or a call that timed out, skips
            // this block: nothing is cached, and the notification goes out with its sender
            // unknown.
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                QVariantMap map;
                // The dictionary arrives still marshalled, and has to be streamed out of the
                // QDBusArgument.
                reply.arguments().first().value<QDBusArgument>() >> map;
                Credentials found;
                if (map.contains(QStringLiteral("ProcessID")))
                    found.pid = map.value(QStringLiteral("ProcessID")).toLongLong();
                if (map.contains(QStringLiteral("UnixUserID")))
                    found.uid = map.value(QStringLiteral("UnixUserID")).toLongLong();
                if (found.pid > 0)
                    found.executable =
                        QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(found.pid));
                // Dropping the whole cache costs no more than new look-ups; entries in the queue
                // hold their own copies.
                if (credentials.size() >= kCredentialCacheSize)
                    credentials.clear();
                credentials.insert(pending->notification.senderBusName, found);
                pending->notification.senderPid = found.pid;
                pending->notification.senderUid = found.uid;
                pending->notification.senderExecutable = found.executable;
            }
            // Set on failure too, otherwise this entry would block the queue for good.
            pending->ready = true;
            flush();
        });
}

void InstanceMessenger::Private::flush()
{
    // Notifications are handed on in the order they arrived, each once the
    // bus has answered about its sender.
    while (!queue.isEmpty() && queue.first()->ready) {
        // Taken off the queue before any handler runs. A handler may start an event loop that
        // leads back into flush(), which must then find the next entry and not this one again.
        const InstanceMessage notification = queue.takeFirst()->notification;
        deliver(notification);
    }
}

void InstanceMessenger::Private::deliver(const InstanceMessage& notification)
{
    // The targets are collected first because a handler may add or remove observers, which would
    // upset a loop over the list itself. The shared pointers keep each handler alive while it
    // runs.
    QList<std::shared_ptr<Observer>> targets;
    for (const auto& observer : observers) {
        if (observer->name == notification.name)
            targets.append(observer);
    }
    for (const auto& observer : targets) {
        // Checked right before each call: an earlier handler in this round may have destroyed this
        // owner.
        if (!observer->owner.isNull())
            (*observer->handler)(notification);
    }
}

InstanceMessenger::InstanceMessenger(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->connection = QDBusConnection::sessionBus();
    d->receiver = new DistributedSignalReceiver(
        [this](const QDBusMessage& message) { d->handleMessage(message); }, this);
    if (!d->connection.isConnected())
        qWarning("No D-Bus session bus: notifications between processes are off (%s)",
                 qPrintable(d->connection.lastError().message()));
}

InstanceMessenger::InstanceMessenger(const QString& busAddress, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    // Qt finds connections by name, so each messenger with its own bus address needs a different
    // one; the first gets number 0, the next 1.
    static QAtomicInteger<int> counter;
    d->q = this;
    d->privateConnectionName =
        QStringLiteral("tessarine-distributed-%1").arg(counter.fetchAndAddRelaxed(1));
    d->connection = QDBusConnection::connectToBus(busAddress, d->privateConnectionName);
    d->receiver = new DistributedSignalReceiver(
        [this](const QDBusMessage& message) { d->handleMessage(message); }, this);
    if (!d->connection.isConnected())
        qWarning("Cannot reach the D-Bus bus at %s: %s", qPrintable(busAddress),
                 qPrintable(d->connection.lastError().message()));
}

InstanceMessenger::~InstanceMessenger()
{
    if (d->connection.isConnected()) {
        for (const QString& name : std::as_const(d->subscribed)) {
            QString interfaceName;
            QString member;
            // The result needs no check: a name enters the set only after addObserver() has split
            // it successfully.
            splitChannel(name, &interfaceName, &member);
            d->connection.disconnect(QString(), QString::fromLatin1(kObjectPath), interfaceName,
                                     member, d->receiver, SLOT(onSignal(QDBusMessage)));
        }
    }
    // Pending credential look-ups die with the receiver, before the state
    // they would touch.
    delete d->receiver;
    d->receiver = nullptr;
    // Only a connection opened here is closed; the session bus connection may serve other code in
    // the process.
    if (!d->privateConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(d->privateConnectionName);
}

bool InstanceMessenger::isConnected() const
{
    return d->connection.isConnected();
}

QString InstanceMessenger::uniqueName() const
{
    return d->connection.isConnected() ? d->connection.baseService() : QString();
}

// Splits at the last dot. For "a.b.c" that is index 3, giving the interface "a.b" and the member
// "c"; "b.c" fails, since its interface part would have a single element.
bool InstanceMessenger::splitChannel(const QString& name, QString* interfaceName, QString* member)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot at all (-1), a leading dot as the only one (0) and a trailing dot. D-Bus
    // limits interface and member names to 255 characters each, which a whole name within 255
    // meets.
    if (dot <= 0 || dot == name.size() - 1 || name.size() > 255)
        return false;
    const QString head = name.left(dot);
    const QString tail = name.mid(dot + 1);
    const QStringList elements = head.split(QLatin1Char('.'));
    if (elements.size() < 2)
        return false;
    // Two dots in a row give an empty element, which is refused here.
    for (const QString& element : elements) {
        if (!isValidElement(element))
            return false;
    }
    if (!isValidElement(tail))
        return false;
    // Written only after every check has passed, so a failed call leaves the caller's strings
    // alone. Either pointer may be null.
    if (interfaceName)
        *interfaceName = head;
    if (member)
        *member = tail;
    return true;
}

bool InstanceMessenger::post(const QString& name, const QString& object)
{
    // An empty destination makes postTo() broadcast the signal.
    return postTo(QString(), name, object);
}

bool InstanceMessenger::postTo(const QString& destination, const QString& name,
                               const QString& object)
{
    QString interfaceName;
    QString member;
    if (!splitChannel(name, &interfaceName, &member)) {
        qWarning("Cannot post the notification %s: not a channel of the form a.b.c",
                 qPrintable(name));
        return false;
    }
    if (!d->connection.isConnected()) {
        qWarning("Cannot post the notification %s: no D-Bus session bus", qPrintable(name));
        return false;
    }
    QDBusMessage signal =
        destination.isEmpty()
            ? QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), interfaceName, member)
            : QDBusMessage::createTargetedSignal(destination, QString::fromLatin1(kObjectPath),
                                                 interfaceName, member);
    // An empty but non-null string is still sent as an argument, so the receiver can tell it from
    // no object.
    if (!object.isNull())
        signal << object;
    // Success means that the message was queued for sending, not that anyone received it; flush()
    // is there to wait for the bus.
    if (!d->connection.send(signal)) {
        qWarning("Cannot post the notification %s: %s", qPrintable(name),
                 qPrintable(d->connection.lastError().message()));
        return false;
    }
    return true;
}

// Starts watching first and asks for the current owner second, so a departure between the two
// steps is not missed. Both paths may then report it, and the shared flag lets only the first one
// call `gone`. The timer defers the call, so `gone` does not run before this method has returned.
// The owner query blocks the calling thread.
bool InstanceMessenger::watchDeparture(const QString& busName, QObject* owner,
                                       std::function<void()> gone)
{
    if (!d->connection.isConnected() || !owner)
        return false;
    auto* watcher = new QDBusServiceWatcher(busName, d->connection,
                                            QDBusServiceWatcher::WatchForUnregistration, owner);
    // Shared because `fire` is copied into the signal connection and into the timer; a plain
    // captured bool would be separate in each copy.
    auto fired = std::make_shared<bool>(false);
    const auto fire = [watcher = QPointer<QDBusServiceWatcher>(watcher), fired,
                       gone = std::move(gone)] {
        if (std::exchange(*fired, true))
            return;
        if (watcher)
            watcher->deleteLater();
        gone();
    };
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, owner, fire);
    // Gone before the watch began: the name has no owner.
    if (nameOwner(busName).isEmpty())
        QTimer::singleShot(0, owner, fire);
    return true;
}

// Blocks until the bus answers or the time is up. An error reply and a timeout both come back as
// an empty string, so the caller cannot tell them apart.
QString InstanceMessenger::nameOwner(const QString& wellKnownName, int timeoutMs) const
{
    if (!d->connection.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    call << wellKnownName;
    // NameHasNoOwner is an error reply: nobody owns it.
    const QDBusMessage reply = d->connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// Concerns outgoing signals only; Private::flush() is the one that empties the incoming queue.
bool InstanceMessenger::flush(int timeoutMs)
{
    if (!d->connection.isConnected())
        return false;
    // The bus handles a connection's messages in order, so its answer to this
    // call means every earlier signal has been routed.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    const QDBusMessage reply = d->connection.call(ping, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("The session bus did not confirm the notifications: %s",
                 qPrintable(reply.errorMessage()));
        return false;
    }
    return true;
}

// Subscribes to a probe channel, posts to its own unique name and runs a local event loop until
// the probe returns or the time is up. Other events of the thread are handled meanwhile, so
// handlers can run before this returns.
bool InstanceMessenger::waitUntilDelivering(int timeoutMs)
{
    // A notification to this connection only; it comes back through the bus.
    static const QString probe = QStringLiteral("com.corvalstone.Tessarine.deliveryCheck");
    // Being local, the owner takes the observer with it on an early return, for instance when the
    // post fails after the observer was added.
    QObject owner;
    QEventLoop loop;
    bool delivered = false;
    if (!addObserver(probe, &owner,
                     [&](const InstanceMessage& notification) {
                         // A probe that another connection sent on this channel proves nothing
                         // about this one.
                         if (notification.senderBusName == uniqueName()) {
                             delivered = true;
                             loop.quit();
                         }
                     }) ||
        !postTo(uniqueName(), probe))
        return false;
    // Either this timer or the probe ends the loop; `delivered` tells which. With the loop as
    // context, a timer left over after success dies with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The handler refers to local variables, so it has to go before they do.
    removeObservers(&owner);
    if (!delivered)
        qWarning("The session bus did not hand on a notification within %d ms", timeoutMs);
    return delivered;
}

bool InstanceMessenger::addObserver(const QString& name, QObject* owner, Handler handler)
{
    QString interfaceName;
    QString member;
    if (!owner || !handler || !splitChannel(name, &interfaceName, &member)) {
        qWarning("Cannot observe the notification %s: not a channel of the form a.b.c, or no "
                 "owner",
                 qPrintable(name));
        return false;
    }
    if (!d->connection.isConnected()) {
        qWarning("Cannot observe the notification %s: no D-Bus session bus", qPrintable(name));
        return false;
    }
    // One bus connection serves all observers of a channel, and deliver() picks them out by name.
    if (!d->subscribed.contains(name)) {
        if (!d->connection.connect(QString(), QString::fromLatin1(kObjectPath), interfaceName,
                                   member, d->receiver, SLOT(onSignal(QDBusMessage)))) {
            qWarning("Cannot observe the notification %s: %s", qPrintable(name),
                     qPrintable(d->connection.lastError().message()));
            return false;
        }
        // Recorded only after success, so a failed connection is tried again by the next call.
        d->subscribed.insert(name);
    }
    auto observer = std::make_shared<Private::Observer>();
    observer->name = name;
    observer->owner = owner;
    observer->handler = std::make_shared<Handler>(std::move(handler));
    d->observers.append(observer);
    // Qt clears QPointers before it emits destroyed(), so the entries of the dying owner already
    // read as null here.
    connect(owner, &QObject::destroyed, this, [this] {
        d->observers.removeIf([](const auto& entry) { return entry->owner.isNull(); });
    });
    return true;
}

// Also sweeps out entries whose owner is gone. The bus connection of the channel stays, as
// `subscribed` is not touched.
void InstanceMessenger::removeObservers(QObject* owner)
{
    d->observers.removeIf([owner](const auto& entry) {
        return entry->owner.isNull() || entry->owner.data() == owner;
    });
}

#include "InstanceMessenger.moc"

// Its meta-object code lives in this object file, so a program that needs
// only this class does not pull in every class of the layer.
#include "moc_InstanceMessenger.cpp"
