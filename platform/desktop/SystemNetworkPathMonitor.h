#pragma once

#include "platform/desktop/NetworkPathMonitor.h"

#include <QString>

#include <atomic>

class QSocketNotifier;
class QTimer;

// Reachability from Qt's network information backend (NetworkManager, or
// GLib's monitor of the routing table). Where no backend loads, or the one
// that loads cannot tell, the kernel's routing table decides: a default route
// (IPv4 or IPv6) through an interface other than loopback means the network
// is reachable. The table is read again whenever the kernel announces a
// change of its routes or links (nothing runs in between); only where those
// announcements can't be had is it read every few seconds. The first report
// comes right after construction, on the event loop.
class SystemNetworkPathMonitor : public NetworkPathMonitor {
    Q_OBJECT
public:
    struct Options {
        bool useQtBackend = true;
        QString ipv4Routes = QStringLiteral("/proc/net/route");
        QString ipv6Routes = QStringLiteral("/proc/net/ipv6_route");
        // Follow the kernel's announcements of route changes; off, or where
        // they can't be had, the routing table is read at this interval.
        bool followRouteChanges = true;
        int pollIntervalMs = 5000;
    };

    explicit SystemNetworkPathMonitor(QObject* parent = nullptr);
    explicit SystemNetworkPathMonitor(const Options& options, QObject* parent = nullptr);
    ~SystemNetworkPathMonitor() override;

    Status currentStatus() const override { return m_status.load(); }

    // True while Qt's backend decides (false: the routing table does).
    bool usesQtBackend() const { return m_qtBackend; }
    // True while the routing table is read on the kernel's announcements
    // rather than every few seconds.
    bool followsRouteChanges() const { return m_routeSocket >= 0; }

    // Whether the routing tables in these files hold a default route.
    static bool hasDefaultRoute(const QString& ipv4Routes, const QString& ipv6Routes);

private:
    void refresh();
    void report(Status status);
    void openRouteSocket();
    void routesChanged();

    Options m_options;
    bool m_qtBackend = false;
    QTimer* m_poll = nullptr;
    int m_routeSocket = -1;
    QSocketNotifier* m_routeNotifier = nullptr;
    std::atomic<Status> m_status{Status::RequiresConnection};
};
