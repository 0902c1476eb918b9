#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// One posted notification: the channel's name, an optional string object
// (a null QString when the poster gave none) and an optional user info
// dictionary (empty when the poster gave none).
struct Notification {
    QString name;
    QString object;
    QVariantMap userInfo;
    bool hasObject() const { return !object.isNull(); }
};

// The in-process notification hub. Observers register for a channel name with
// an owner object; a post on the hub's thread (the GUI thread) reaches every
// observer of that name synchronously, in registration order, before post()
// returns. A post from any other thread is queued and delivered on the hub's
// thread. An observer goes away with its owner, or with removeObserver().
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = quint64;

    explicit NotificationCenter(QObject* parent = nullptr);
    ~NotificationCenter() override;

    // Adds an observer of the channel `name`. The handler runs on the hub's
    // thread, only while `owner` lives (owner must not be null). Returns an
    // id for removeObserver().
    ObserverId addObserver(const QString& name, QObject* owner, Handler handler);
    void removeObserver(ObserverId id);
    // Removes every observer of `owner`, or only those of channel `name`.
    void removeObservers(QObject* owner, const QString& name = QString());

    // Posts on the channel `name`; `object` is the optional string object.
    void post(const QString& name, const QString& object = QString());
    void post(const QString& name, const QString& object, const QVariantMap& userInfo);
    void post(const Notification& notification);

    // Number of live observers of a channel (for tests and diagnostics).
    int observerCount(const QString& name) const;

private:
    struct Observer {
        ObserverId id;
        QString name;
        QPointer<QObject> owner;
        std::shared_ptr<Handler> handler;
        bool removed = false;
    };
    void deliver(const Notification& notification);
    void ownerDestroyed(QObject* owner);

    mutable QMutex m_mutex;
    QList<std::shared_ptr<Observer>> m_observers;
    ObserverId m_nextId = 1;
};
