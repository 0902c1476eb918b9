#pragma once

#include "platform/desktop/NetworkPathMonitor.h"

#include <atomic>

// A network path whose status the test sets (RequiresConnection at first);
// setStatus emits the change.
class FakeNetworkPathMonitor : public NetworkPathMonitor {
    Q_OBJECT
public:
    using NetworkPathMonitor::NetworkPathMonitor;

    Status currentStatus() const override { return m_status.load(); }
    void setStatus(Status status);

private:
    std::atomic<Status> m_status{Status::RequiresConnection};
};
