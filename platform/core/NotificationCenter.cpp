/*
 * Keeps a list of named observers and calls the matching handlers for each post. Posts from other
 * threads are queued to the center's thread, so handlers run there. The list is guarded by a
 * mutex, which is released while a handler runs. An observer leaves the list by id, by owner or
 * when its owner is destroyed, and its removed flag tells a delivery already under way to skip it.
 */
#include "platform/core/NotificationCenter.h"

#include <QThread>

NotificationCenter::NotificationCenter(QObject* parent) : QObject(parent) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, QObject* owner,
                                                               Handler handler)
{
    if (!owner || !handler) {
        qWarning("NotificationCenter: an observer of %s needs an owner and a handler",
                 qPrintable(name));
        return 0;
    }
    // Shared, because a delivery may still hold the observer after it has left the list.
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->owner = owner;
    observer->handler = std::make_shared<Handler>(std::move(handler));
    {
        QMutexLocker locker(&m_mutex);
        observer->id = m_nextId++;
        m_observers.append(observer);
    }
    // One connection per owner is enough, however many observers it has, since ownerDestroyed()
    // clears them all. Being direct, it runs before the owner's destruction goes on.
    connect(owner, &QObject::destroyed, this, &NotificationCenter::ownerDestroyed,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    return observer->id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    QMutexLocker locker(&m_mutex);
    for (qsizetype i = 0; i < m_observers.size(); ++i) {
        if (m_observers.at(i)->id == id) {
            // Taking it off the list isn't enough: a running deliver() works from its own copy and
            // sees only this flag.
            m_observers.at(i)->removed = true;
            m_observers.removeAt(i);
            return;
        }
    }
}

void NotificationCenter::removeObservers(QObject* owner, const QString& name)
{
    QMutexLocker locker(&m_mutex);
    // Backwards, so that a removal doesn't shift the entries still to be checked. A null name
    // matches all the owner's observers, while an empty one that isn't null matches only observers
    // with an empty name.
    for (qsizetype i = m_observers.size() - 1; i >= 0; --i) {
        const auto& observer = m_observers.at(i);
        if (observer->owner == owner && (name.isNull() || observer->name == name)) {
            observer->removed = true;
            m_observers.removeAt(i);
        }
    }
}

void NotificationCenter::ownerDestroyed(QObject* owner)
{
    // The QPointer is already cleared when destroyed() is emitted from
    // ~QObject, so compare the raw address against cleared pointers.
    QMutexLocker locker(&m_mutex);
    for (qsizetype i = m_observers.size() - 1; i >= 0; --i) {
        const auto& observer = m_observers.at(i);
        if (observer->owner.isNull() || observer->owner.data() == owner) {
            observer->removed = true;
            m_observers.removeAt(i);
        }
    }
}

void NotificationCenter::post(const QString& name, const QString& object)
{
    post(Notification{name, object});
}

void NotificationCenter::post(const QString& name, const QString& object,
                              const QVariantMap& userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    if (QThread::currentThread() != thread()) {
        // The notification is captured by value, as the caller's may be gone when the queued call
        // runs.
        QMetaObject::invokeMethod(
            this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
        return;
    }
    deliver(notification);
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Observers added while this post runs wait for the next post; observers
    // removed meanwhile (or whose owner died) are skipped.
    QList<std::shared_ptr<Observer>> targets;
    {
        QMutexLocker locker(&m_mutex);
        for (const auto& observer : m_observers) {
            if (observer->name == notification.name)
                targets.append(observer);
        }
    }
    for (const auto& observer : targets) {
        std::shared_ptr<Handler> handler;
        {
            QMutexLocker locker(&m_mutex);
            // Checked anew before each handler, since the one before it may have removed this
            // observer or deleted its owner.
            if (observer->removed || observer->owner.isNull())
                continue;
            // This reference keeps the handler alive through its call, even if it removes its own
            // observer.
            handler = observer->handler;
        }
        (*handler)(notification);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker locker(&m_mutex);
    int count = 0;
    for (const auto& observer : m_observers) {
        if (observer->name == name && !observer->owner.isNull())
            ++count;
    }
    return count;
}
