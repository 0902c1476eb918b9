/*
 * Plays the receiving side of the file-sharing exchange on the session bus. An arriving FileShared
 * message is recorded, shown to onFile, and then held, dropped or passed to answer(), which posts
 * the acceptance and, unless `ending` is open, the outcome to the sender's bus name. Open shares
 * wait in `sharing` until endShares(), held messages in `held` until answerHeld().
 */
#include "StandInApplication.h"

#include "platform/dbus/SharedFileMessages.h"
#include "platform/dbus/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <utility>

StandInApplication::StandInApplication()
{
    // As the application does: the name is taken only once the session
    // connection hands on what it receives in order.
    if (!m_center.waitUntilDelivering())
        qWarning("The stand-in's session connection delivers nothing");
    QDBusConnection::sessionBus().interface()->registerService(
        QString::fromLatin1(SingleInstance::kBusName));
    m_center.addObserver(DistributedNotificationName::FileShared, this,
                         [this](const InstanceMessage& n) {
                             received << n.object;
                             if (onFile)
                                 onFile(n);
                             // Read after onFile has run, so that callback can still set `holding`
                             // or `dropped` for the very file it was given.
                             if (holding)
                                 held << n;
                             else if (!dropped.contains(n.object))
                                 answer(n);
                         });
}

StandInApplication::~StandInApplication()
{
    m_center.removeObservers(this);
    QDBusConnection::sessionBus().interface()->unregisterService(
        QString::fromLatin1(SingleInstance::kBusName));
}

void StandInApplication::answer(const InstanceMessage& n)
{
    m_center.postTo(n.senderBusName, DistributedNotificationName::FileSharedAccepted, n.object);
    if (ending == Ending::open)
        sharing << n;
    else
        m_center.postTo(n.senderBusName,
                        ending == Ending::shared ? DistributedNotificationName::FileSharedDone
                                                 : DistributedNotificationName::FileSharedNotShared,
                        n.object);
}

void StandInApplication::endShares(bool shared)
{
    // This local hides the member `ending`: the outcome comes from `shared`. Taking the list out
    // leaves `sharing` empty, so a second call posts nothing.
    const QList<InstanceMessage> ending = std::exchange(sharing, {});
    for (const InstanceMessage& n : ending)
        m_center.postTo(n.senderBusName,
                        shared ? DistributedNotificationName::FileSharedDone
                               : DistributedNotificationName::FileSharedNotShared,
                        n.object);
}

void StandInApplication::answerHeld()
{
    // Cleared first, so later files are answered on arrival. Held ones are answered here even when
    // listed in `dropped`.
    holding = false;
    const QList<InstanceMessage> waiting = std::exchange(held, {});
    for (const InstanceMessage& n : waiting)
        answer(n);
}
