#pragma once

#include <QObject>

// Whether the network is reachable, as a path monitor reports it.
class NetworkPathMonitor : public QObject {
    Q_OBJECT
public:
    enum class Status {
        Satisfied,          // the internet can be reached
        Unsatisfied,        // it cannot (no network, or a local one only)
        RequiresConnection, // not known yet: the state before the first report
    };
    Q_ENUM(Status)

    using QObject::QObject;

    // Safe to read from any thread.
    virtual Status currentStatus() const = 0;

Q_SIGNALS:
    // Emitted on the monitor's thread when currentStatus() changes.
    void statusChanged(NetworkPathMonitor::Status status);
};
