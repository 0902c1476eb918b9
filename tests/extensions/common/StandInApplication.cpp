#include "StandInApplication.h"

#include "Tools.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "platform/dbus/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <utility>

namespace {

// Only the stand-in's own connection sees it.
const QString kDeliveryProbe = QStringLiteral("com.corvalstone.test.standInDelivers");

} // namespace

StandInApplication::StandInApplication()
{
    // Qt holds back what the default session connection receives until this
    // thread's event loop first runs, then hands those signals on after any
    // that came in meanwhile. Files posted to a stand-in that took the
    // application's name before that would be seen out of order, so the name
    // is taken only once a notification to itself has come through.
    QObject probe;
    bool delivers = false;
    m_center.addObserver(kDeliveryProbe, &probe,
                         [&](const DistributedNotification&) { delivers = true; });
    m_center.postTo(m_center.uniqueName(), kDeliveryProbe);
    if (!waitFor([&] { return delivers; }))
        qWarning("The stand-in's session connection delivers nothing");
    m_center.removeObservers(&probe);

    QDBusConnection::sessionBus().interface()->registerService(
        QString::fromLatin1(SingleInstance::kBusName));
    m_center.addObserver(DistributedNotificationName::FileShared, this,
                         [this](const DistributedNotification& n) {
                             received << n.object;
                             if (onFile)
                                 onFile(n);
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

void StandInApplication::answer(const DistributedNotification& n)
{
    m_center.postTo(n.senderBusName, DistributedNotificationName::FileSharedAccepted, n.object);
}

void StandInApplication::answerHeld()
{
    holding = false;
    const QList<DistributedNotification> waiting = std::exchange(held, {});
    for (const DistributedNotification& n : waiting)
        answer(n);
}
