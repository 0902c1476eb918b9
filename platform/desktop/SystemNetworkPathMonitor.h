#pragma once

#include "platform/desktop/NetworkPathMonitor.h"

#include <QString>

#include <atomic>

class QTimer;

// Reachability from Qt's network information backend (NetworkManager, or
// GLib's monitor of the routing table). Where no backend loads, or the one
// that loads cannot tell, the kernel's routing table decides: a default route
// (IPv4 or IPv6) through an interface other than loopback means the network
// is reachable. The first report comes right after construction, on the
// event loop.
class SystemNetworkPathMonitor : public NetworkPathMonitor {
    Q_OBJECT
public:
    struct Options {
        bool useQtBackend = true;
        QString ipv4Routes = QStringLiteral("/proc/net/route");
        QString ipv6Routes = QStringLiteral("/proc/net/ipv6_route");
        int pollIntervalMs = 5000; // for the routing table
    };

    explicit SystemNetworkPathMonitor(QObject* parent = nullptr);
    explicit SystemNetworkPathMonitor(const Options& options, QObject* parent = nullptr);
    ~SystemNetworkPathMonitor() override;

    Status currentStatus() const override { return m_status.load(); }

    // True while Qt's backend decides (false: the routing table does).
    bool usesQtBackend() const { return m_qtBackend; }

    // Whether the routing tables in these files hold a default route.
    static bool hasDefaultRoute(const QString& ipv4Routes, const QString& ipv6Routes);

private:
    void refresh();
    void report(Status status);

    Options m_options;
    bool m_qtBackend = false;
    QTimer* m_poll = nullptr;
    std::atomic<Status> m_status{Status::RequiresConnection};
};
