#pragma once

#include <QtGlobal>

#include <optional>

// The process at the other end of a connected local socket, as the kernel
// recorded it when the connection was made (for the end that connected: the
// process that listens). Nothing the peer says can change it.
struct PeerProcess {
    qint64 pid = -1;
    qint64 uid = -1;
};

// The peer of a connected local socket; none when the kernel can't tell.
std::optional<PeerProcess> peerProcess(qintptr socketDescriptor);
