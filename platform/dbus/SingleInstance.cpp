#include "platform/dbus/SingleInstance.h"

#include "platform/core/TemporaryFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

struct SingleInstance::LockHolder {
    std::unique_ptr<QLockFile> file;
};

SingleInstance::SingleInstance(const QString& busName, QObject* parent)
    : QObject(parent), m_busName(busName)
{}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_asked)
        return m_primary ? Outcome::Primary : Outcome::AlreadyRunning;
    m_asked = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        qWarning("No D-Bus session bus (%s): a lock file guards against a second copy instead",
                 qPrintable(bus.lastError().message()));
        return acquireLockFile();
    }
    // The bus decides atomically: of several processes asking at once,
    // exactly one gets the name, and nobody waits in a queue for it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(m_busName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qWarning("Cannot ask the session bus for %s (%s): a lock file guards against a second "
                 "copy instead",
                 qPrintable(m_busName), qPrintable(reply.error().message()));
        return acquireLockFile();
    }
    m_primary = reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return m_primary ? Outcome::Primary : Outcome::AlreadyRunning;
}

SingleInstance::Outcome SingleInstance::acquireLockFile()
{
    m_usedLockFile = true;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isUsableTemporaryBase(folder))
        folder = systemTemporaryFolder() + QStringLiteral("/tessarine-%1").arg(::getuid());
    folder += QStringLiteral("/Tessarine");
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_lock = std::make_unique<LockHolder>();
    m_lock->file = std::make_unique<QLockFile>(folder + QLatin1Char('/') + m_busName +
                                               QStringLiteral(".lock"));
    // A lock left by a process that died is taken over at once.
    m_lock->file->setStaleLockTime(0);
    m_primary = m_lock->file->tryLock(0);
    return m_primary ? Outcome::Primary : Outcome::AlreadyRunning;
}

// Its meta-object code lives in this object file, so a program that needs
// only this class does not pull in every class of the layer.
#include "moc_SingleInstance.cpp"
