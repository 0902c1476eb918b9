/*
 * Works out whether the network is reachable and announces changes. Everything runs through
 * refresh(), which is called once from the event loop after construction and later by Qt's
 * backend, the kernel's route socket or a poll timer. It asks the backend first and turns to the
 * routing tables when the answer is unknown. The same call settles what will wake it next: the
 * socket is opened when first needed and kept until destruction, and the timer runs only while
 * neither backend nor socket serves. report() drops results that change nothing.
 */
#include "platform/desktop/SystemNetworkPathMonitor.h"

#include <QFile>
#include <QNetworkInformation>
#include <QSocketNotifier>
#include <QTimer>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both masks are tested against the hexadecimal flags column: a default route needs the first bit
// set and the second clear. Flags 0003 pass, 0201 do not.
constexpr unsigned routeUp = 0x0001;
constexpr unsigned routeReject = 0x0200;

bool hasIpv4Default(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.readLine(); // the header
    while (!file.atEnd()) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 8 || fields.at(0) == "lo")
            continue;
        bool ok = false;
        const unsigned flags = fields.at(3).toUInt(&ok, 16);
        // Destination and mask must both be zero, since a zero destination with another mask
        // covers only part of the address space. A row whose flags don't parse is passed over.
        if (ok && fields.at(1) == "00000000" && fields.at(7) == "00000000" && (flags & routeUp) &&
            !(flags & routeReject))
            return true;
    }
    return false;
}

bool hasIpv6Default(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        // destination prefix source prefix next-hop metric refcount use flags iface
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields.at(9) == "lo")
            continue;
        bool ok = false;
        const unsigned flags = fields.at(8).toUInt(&ok, 16);
        if (ok && fields.at(0) == QByteArray(32, '0') && fields.at(1) == "00" &&
            (flags & routeUp) && !(flags & routeReject))
            return true;
    }
    return false;
}

} // namespace

SystemNetworkPathMonitor::SystemNetworkPathMonitor(QObject* parent)
    : SystemNetworkPathMonitor(Options{}, parent)
{}

SystemNetworkPathMonitor::SystemNetworkPathMonitor(const Options& options, QObject* parent)
    : NetworkPathMonitor(parent), m_options(options)
{
    if (m_options.useQtBackend &&
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation* information = QNetworkInformation::instance();
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                &SystemNetworkPathMonitor::refresh);
    }
    // The timer is only prepared here; refresh() starts it if nothing else can announce changes.
    m_poll = new QTimer(this);
    m_poll->setInterval(m_options.pollIntervalMs);
    connect(m_poll, &QTimer::timeout, this, &SystemNetworkPathMonitor::refresh);
    // Deferred so that a receiver connected right after construction still gets the first
    // statusChanged().
    QTimer::singleShot(0, this, &SystemNetworkPathMonitor::refresh);
}

SystemNetworkPathMonitor::~SystemNetworkPathMonitor()
{
    // The notifier has to go before its descriptor is closed. Left to the QObject parent, it would
    // be deleted only after this destructor had closed the socket.
    if (m_routeSocket >= 0) {
        delete m_routeNotifier;
        ::close(m_routeSocket);
    }
}

void SystemNetworkPathMonitor::openRouteSocket()
{
    // refresh() calls this each time the backend can't tell, so an open socket must end it here.
    // After a failure m_routeSocket stays -1, the timer runs, and its next tick tries again.
    if (m_routeSocket >= 0 || !m_options.followRouteChanges)
        return;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return;
    }
    m_routeSocket = socket;
    m_routeNotifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_routeNotifier, &QSocketNotifier::activated, this,
            &SystemNetworkPathMonitor::routesChanged);
}

void SystemNetworkPathMonitor::routesChanged()
{
    // What changed is read from the table itself; the messages only wake us.
    char buffer[8192];
    // The socket is non-blocking, so recv() fails once the queue is empty and ends the loop.
    // Messages left unread would make the notifier fire again at once; draining them lets a burst
    // cost a single refresh.
    while (::recv(m_routeSocket, buffer, sizeof buffer, 0) > 0) {
    }
    refresh();
}

bool SystemNetworkPathMonitor::hasDefaultRoute(const QString& ipv4Routes, const QString& ipv6Routes)
{
    return hasIpv4Default(ipv4Routes) || hasIpv6Default(ipv6Routes);
}

void SystemNetworkPathMonitor::refresh()
{
    const QNetworkInformation* information =
        m_options.useQtBackend ? QNetworkInformation::instance() : nullptr;
    const QNetworkInformation::Reachability reachability =
        information ? information->reachability() : QNetworkInformation::Reachability::Unknown;
    m_qtBackend = reachability != QNetworkInformation::Reachability::Unknown;
    // The routing table is watched only while the backend cannot tell.
    if (!m_qtBackend)
        openRouteSocket();
    // A timer already running is not started again, as that would begin its interval anew.
    if (m_qtBackend || m_routeSocket >= 0)
        m_poll->stop();
    else if (!m_poll->isActive())
        m_poll->start();
    // Only Online counts as reachable; a backend that reports a local or site network gives
    // Unsatisfied.
    if (m_qtBackend)
        report(reachability == QNetworkInformation::Reachability::Online ? Status::Satisfied
                                                                         : Status::Unsatisfied);
    else
        report(hasDefaultRoute(m_options.ipv4Routes, m_options.ipv6Routes) ? Status::Satisfied
                                                                           : Status::Unsatisfied);
}

void SystemNetworkPathMonitor::report(Status status)
{
    // The new status is stored before the signal goes out, so a slot that reads currentStatus()
    // sees it. The first report always emits, because refresh() never passes the initial
    // RequiresConnection.
    if (m_status.exchange(status) != status)
        Q_EMIT statusChanged(status);
}
