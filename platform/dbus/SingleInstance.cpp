#include "platform/dbus/SingleInstance.h"

#include "platform/core/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// How often a waiting copy asks again, should the bus's word on the name's
// new owner not come (the owner went between two questions).
constexpr int kAskAgainMs = 250;

// Whether the process has ended: gone, or ended and not yet reaped. Its
// connection to the bus is closed then, but the bus may not have noticed.
bool processHasEnded(uint pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return !QFile::exists(stat.fileName());
    // "pid (command) state ...": the command may hold anything, a ')' too.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0 || end + 2 >= line.size())
        return false;
    const char state = line.at(end + 2);
    return state == 'Z' || state == 'X';
}

} // namespace

struct SingleInstance::LockHolder {
    std::unique_ptr<QLockFile> file;
};

SingleInstance::SingleInstance(const QString& busName, QObject* parent)
    : QObject(parent), m_busName(busName)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::quittingName(const QString& busName)
{
    return busName + QStringLiteral(".Quitting");
}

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
    const QDeadlineTimer deadline(m_quittingWaitMs);
    bool waited = false;
    for (;;) {
        // The bus decides atomically: of several processes asking at once,
        // exactly one gets the name, and nobody waits in a queue for it.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus.interface()->registerService(m_busName, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            qWarning("Cannot ask the session bus for %s (%s): a lock file guards against a "
                     "second copy instead",
                     qPrintable(m_busName), qPrintable(reply.error().message()));
            return acquireLockFile();
        }
        m_primary = reply.value() == QDBusConnectionInterface::ServiceRegistered;
        if (m_primary)
            return Outcome::Primary;
        // Gone since: ask again at once.
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(m_busName);
        if (!owner.isValid())
            continue;
        if (!ownerIsQuitting(owner.value()))
            return Outcome::AlreadyRunning;
        if (!waited) {
            qInfo("%s is still quitting: this copy starts once it has ended",
                  qPrintable(QCoreApplication::applicationName()));
            waited = true;
        }
        if (m_stopWaiting)
            return Outcome::AlreadyRunning;
        if (deadline.hasExpired()) {
            qWarning("%s did not end within %d s of quitting: this copy stops",
                     qPrintable(QCoreApplication::applicationName()), m_quittingWaitMs / 1000);
            return Outcome::AlreadyRunning;
        }
        waitForOwnerChange();
    }
}

bool SingleInstance::ownerIsQuitting(const QString& owner) const
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus->serviceOwner(quittingName(m_busName)).value() == owner)
        return true;
    const QDBusReply<uint> pid = bus->servicePid(owner);
    return pid.isValid() && pid.value() > 0 && processHasEnded(pid.value());
}

void SingleInstance::waitForOwnerChange()
{
    QEventLoop loop;
    QDBusServiceWatcher watcher(m_busName, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForOwnerChange);
    connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(kAskAgainMs, &loop, &QEventLoop::quit);
    m_waitLoop = &loop;
    loop.exec();
    m_waitLoop = nullptr;
}

void SingleInstance::stopWaiting()
{
    m_stopWaiting = true;
    if (m_waitLoop)
        m_waitLoop->quit();
}

void SingleInstance::announceQuitting()
{
    if (!m_primary || m_usedLockFile)
        return;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        QDBusConnection::sessionBus().interface()->registerService(
            quittingName(m_busName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        qWarning("Cannot tell the session bus that this copy is quitting: %s",
                 qPrintable(reply.isValid() ? QStringLiteral("the name is taken")
                                            : reply.error().message()));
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
