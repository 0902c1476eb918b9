/*
 * Reads the peer's pid and user with SO_PEERCRED; a failed call, a record of another size or a pid
 * below 1 gives none.
 */
#include "platform/web/PeerProcess.h"

#include <sys/socket.h>

std::optional<PeerProcess> peerProcess(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials || credentials.pid <= 0)
        return std::nullopt;
    return PeerProcess{credentials.pid, credentials.uid};
}
