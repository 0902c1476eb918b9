#include "KeyringDaemon.h"

#include "ChildProcess.h"
#include "TestSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

KeyringDaemon::KeyringDaemon() = default;

KeyringDaemon::~KeyringDaemon()
{
    stop();
}

bool KeyringDaemon::start(QString* error)
{
    if (!TestSession::instance().ensureSessionBus()) {
        *error = QStringLiteral("no session bus");
        return false;
    }
    // --unlock reads the login keyring's password from standard input, and
    // makes the keyring with it, unlocked.
    m_daemon = std::make_unique<ChildProcess>();
    m_daemon->setInput("tessarine-test");
    if (!m_daemon->start(
            {"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"})) {
        *error = QStringLiteral("gnome-keyring-daemon could not be started");
        return false;
    }
    // The bus of the seat in use (the session's own connection stays on the
    // bus it first met).
    const QString connectionName = QStringLiteral("tessarine-keyring-check");
    bool registered = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), connectionName);
        for (int i = 0; i < 150 && !registered; ++i) {
            registered = bus.isConnected() && bus.interface()->isServiceRegistered(
                                                  QStringLiteral("org.freedesktop.secrets"));
            if (registered || !m_daemon->isRunning())
                break;
            QThread::msleep(100);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (!registered)
        *error = QStringLiteral("gnome-keyring-daemon did not take its bus name");
    return registered;
}

void KeyringDaemon::stop()
{
    m_daemon.reset();
}
