#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A notification that came from another process over the session bus, with
// what the bus knows of its sender. The pid, uid and executable are looked up
// when the notification arrives; they stay unknown (-1, empty) when the
// sender had already left the bus by then.
struct InstanceMessage {
    QString name;
    QString object;        // null when the signal carried no string
    QString senderBusName; // the sender's unique bus name, e.g. ":1.42"
    qint64 senderPid = -1;
    qint64 senderUid = -1;
    QString senderExecutable; // resolved /proc/<pid>/exe
    bool hasObject() const { return !object.isNull(); }
    bool senderKnown() const { return senderPid > 0; }
};

// Notifications between processes on the D-Bus session bus. A channel named
// "a.b.c" is the signal "c" of the interface "a.b" on the object path
// /com/corvalstone/Tessarine; its one argument is the notification's string
// object (a notification without object has no argument). The session bus
// admits only the user's own processes; receivers that act on a notification
// can further check the sender's executable.
class InstanceMessenger : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const InstanceMessage&)>;

    static constexpr const char* kObjectPath = "/com/corvalstone/Tessarine";

    // Uses the session bus of the environment.
    explicit InstanceMessenger(QObject* parent = nullptr);
    // Uses the bus at `address` (tests run several "processes" in one).
    InstanceMessenger(const QString& busAddress, QObject* parent);
    ~InstanceMessenger() override;

    bool isConnected() const;
    // This process's unique name on the bus ("" when not connected).
    QString uniqueName() const;

    // Splits "a.b.c" into the interface "a.b" and the member "c"; false when
    // the name is not a valid channel of that form.
    static bool splitChannel(const QString& name, QString* interfaceName, QString* member);

    // Sends the notification to every process observing it. False (with one
    // console line) when the name is not a valid channel or the bus is
    // unreachable.
    bool post(const QString& name, const QString& object = QString());
    // Sends the notification to one process only, named by its unique bus
    // name (an answer to the process that posted something); it arrives
    // whether or not that process observes the channel by name.
    bool postTo(const QString& destination, const QString& name, const QString& object = QString());

    // The unique name of the process that owns a well-known bus name (the
    // running application owns "com.corvalstone.Tessarine"); empty when
    // nobody owns it or the bus does not answer in time.
    QString nameOwner(const QString& wellKnownName, int timeoutMs = 2000) const;

    // Waits until the bus has taken every notification posted so far and
    // routed it to its observers (one round trip to the bus). A program that
    // posts and then exits calls this first, or its last notifications may
    // be lost; staying on the bus a little longer after it also lets the
    // receivers learn who sent them.
    bool flush(int timeoutMs = 5000);

    // Waits until this process's connection hands notifications on as they
    // come. Qt holds back what the default session connection receives until
    // the thread's event loop first runs, and then hands that on after what
    // comes in meanwhile: a process that takes a bus name others post to
    // calls this first, so that what they post is seen in the order it was
    // posted. Runs the event loop until a notification to itself has come
    // through; false when the bus is unreachable or did not answer in time.
    bool waitUntilDelivering(int timeoutMs = 5000);

    // Observes a channel; the handler runs on this object's thread while the
    // owner lives. False when the name is invalid or the bus unreachable.
    bool addObserver(const QString& name, QObject* owner, Handler handler);
    // Runs `gone` once, on this object's thread, when the bus name (a
    // well-known or a unique one) has lost its owner (soon when it has none
    // already), while the owner object lives. False when the bus is
    // unreachable.
    bool watchDeparture(const QString& busName, QObject* owner, std::function<void()> gone);
    void removeObservers(QObject* owner);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
