/*
 * Checks how the network status follows from default routes in the kernel's IPv4 and IPv6 routing
 * tables. hasDefaultRoute() is first tried on sample tables; then a monitor is pointed at such
 * files and watched while they are rewritten. The last two tests use the machine's real tables and
 * compare the monitor with hasDefaultRoute(), so they expect no particular network. A new monitor
 * reports RequiresConnection until its first reading, which is why tests wait for another status
 * before judging.
 */
#include "platform/desktop/SystemNetworkPathMonitor.h"

#include "TestSession.h"
#include "Tools.h"

#include <QFile>
#include <QNetworkInformation>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QByteArray ipv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask"
                              "\t\tMTU\tWindow\tIRTT\n";
// A default route has a destination and a mask of zero. Flags 0003 include the lowest bit, which
// marks a route as up.
const QByteArray ipv4Default = "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
// Up as well, but with a destination and mask of its own, so it reaches only the local net.
const QByteArray ipv4Subnet = "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
// Flags 0002 lack the lowest bit: the route would be a default but is down, and must not count.
const QByteArray ipv4DownDefault = "eth1\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
// The IPv6 table has no header line. Destination zero with prefix length 00 makes this a default
// route, and the device comes last.
const QByteArray ipv6Default = "00000000000000000000000000000000 00 "
                               "00000000000000000000000000000000 00 "
                               "fe800000000000000000000000000001 00000400 00000001 00000000 "
                               "00000003     eth0\n";
// The same destination and prefix length as the default above, but on lo, so these two columns
// alone cannot decide.
const QByteArray ipv6Unreachable = "00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 ffffffff 00000001 00000000 "
                                   "00200200       lo\n";
// The prefix length is hexadecimal: 40 is 64 bits, so this is a link route and no default.
const QByteArray ipv6Link = "fe800000000000000000000000000000 40 "
                            "00000000000000000000000000000000 00 "
                            "00000000000000000000000000000000 00000100 00000001 00000000 "
                            "00000001     eth0\n";

QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = TestSession::instance().root() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

TEST(NetworkPathMonitor, DefaultRoutesInTheRoutingTables)
{
    const struct {
        const char* name;
        QByteArray ipv4;
        QByteArray ipv6;
        bool reachable;
    } cases[] = {
        {"IPv4 default", ipv4Header + ipv4Subnet + ipv4Default, ipv6Link, true},
        {"IPv6 default", ipv4Header + ipv4Subnet, ipv6Link + ipv6Default, true},
        {"local routes only", ipv4Header + ipv4Subnet, ipv6Link, false},
        {"a default route that is down", ipv4Header + ipv4DownDefault, QByteArray(), false},
        {"the unreachable IPv6 default on loopback", ipv4Header, ipv6Unreachable, false},
        {"no tables", QByteArray(), QByteArray(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemNetworkPathMonitor::hasDefaultRoute(writeFile("route4", c.ipv4),
                                                            writeFile("route6", c.ipv6)),
                  c.reachable)
            << c.name;
    // Files that cannot be opened count as having no route.
    EXPECT_FALSE(SystemNetworkPathMonitor::hasDefaultRoute("/nonexistent/a", "/nonexistent/b"));
}

TEST(NetworkPathMonitor, FallbackFollowsTheRoutingTable)
{
    SystemNetworkPathMonitor::Options options;
    options.useQtBackend = false;
    options.ipv4Routes = writeFile("watched4", ipv4Header + ipv4Default);
    options.ipv6Routes = writeFile("watched6", QByteArray());
    // With the Qt backend and route notifications off, the 50 ms poll is what has to notice a
    // rewritten file.
    options.followRouteChanges = false;
    options.pollIntervalMs = 50;
    SystemNetworkPathMonitor monitor(options);
    // Holds because the event loop has not run since construction; the signal is connected before
    // it does, so the first change is caught too.
    EXPECT_EQ(monitor.currentStatus(), NetworkPathMonitor::Status::RequiresConnection);
    QList<NetworkPathMonitor::Status> changes;
    QObject::connect(&monitor, &NetworkPathMonitor::statusChanged,
                     [&](NetworkPathMonitor::Status status) { changes.append(status); });
    EXPECT_TRUE(
        waitFor([&] { return monitor.currentStatus() == NetworkPathMonitor::Status::Satisfied; }));
    EXPECT_FALSE(monitor.usesQtBackend());

    // Read from another thread, as sync workers do.
    std::atomic<bool> seen{false};
    std::thread reader(
        [&] { seen = monitor.currentStatus() == NetworkPathMonitor::Status::Satisfied; });
    // This thread runs no event loop while it waits in join(), so currentStatus() has to answer
    // without help from it.
    reader.join();
    EXPECT_TRUE(seen);

    // IPv4 loses its default while the IPv6 table is still empty, so neither has one.
    writeFile("watched4", ipv4Header + ipv4Subnet);
    EXPECT_TRUE(waitFor(
        [&] { return monitor.currentStatus() == NetworkPathMonitor::Status::Unsatisfied; }));
    writeFile("watched6", ipv6Default);
    EXPECT_TRUE(
        waitFor([&] { return monitor.currentStatus() == NetworkPathMonitor::Status::Satisfied; }));
    // Three entries for three changes: polls that find the same status again must not signal.
    EXPECT_EQ(changes, (QList<NetworkPathMonitor::Status>{NetworkPathMonitor::Status::Satisfied,
                                                          NetworkPathMonitor::Status::Unsatisfied,
                                                          NetworkPathMonitor::Status::Satisfied}));
}

TEST(NetworkPathMonitor, TheKernelsTableIsFollowedWithoutATimer)
{
    SystemNetworkPathMonitor::Options options;
    options.useQtBackend = false;
    SystemNetworkPathMonitor monitor(options);
    ASSERT_TRUE(waitFor(
        [&] { return monitor.currentStatus() != NetworkPathMonitor::Status::RequiresConnection; }));
    EXPECT_TRUE(monitor.followsRouteChanges());
    // An active timer would mean polling; changes have to come from the kernel's notifications.
    for (const QTimer* timer : monitor.findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive());
    const bool routed = SystemNetworkPathMonitor::hasDefaultRoute(
        QStringLiteral("/proc/net/route"), QStringLiteral("/proc/net/ipv6_route"));
    EXPECT_EQ(monitor.currentStatus() == NetworkPathMonitor::Status::Satisfied, routed);
}

TEST(NetworkPathMonitor, TheSystemsAnswerAgreesWithTheKernel)
{
    SystemNetworkPathMonitor monitor;
    ASSERT_TRUE(waitFor(
        [&] { return monitor.currentStatus() != NetworkPathMonitor::Status::RequiresConnection; }));
    // instance() returns null when no backend was loaded; the name is then empty and the
    // comparison below still takes place.
    const QNetworkInformation* information = QNetworkInformation::instance();
    const QString backend = information ? information->backendName() : QString();
    // NetworkManager may know better than the routing table (a captive
    // portal); GLib's monitor and our fallback read the same table.
    if (monitor.usesQtBackend() && backend == QLatin1String("networkmanager"))
        GTEST_SKIP() << "NetworkManager decides here";
    const bool routed = SystemNetworkPathMonitor::hasDefaultRoute(
        QStringLiteral("/proc/net/route"), QStringLiteral("/proc/net/ipv6_route"));
    EXPECT_EQ(monitor.currentStatus() == NetworkPathMonitor::Status::Satisfied, routed)
        << "backend: " << backend.toStdString();
}

} // namespace
