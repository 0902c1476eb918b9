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
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < 150; ++i) {
        if (bus.isConnected() &&
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            return true;
        if (!m_daemon->isRunning())
            break;
        QThread::msleep(100);
    }
    *error = QStringLiteral("gnome-keyring-daemon did not take its bus name");
    return false;
}

void KeyringDaemon::stop()
{
    m_daemon.reset();
}
