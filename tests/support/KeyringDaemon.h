#pragma once

#include <QString>

#include <memory>

class ChildProcess;

// gnome-keyring-daemon's secret service on the test session's own D-Bus,
// with a login keyring that is unlocked from the start (made in the test's
// private data folder).
class KeyringDaemon {
public:
    KeyringDaemon();
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    bool start(QString* error);
    void stop();

private:
    std::unique_ptr<ChildProcess> m_daemon;
};
