/*
 * Opens a local stream socket to a named path and hands it over once the kernel's parent and user
 * ids match those of the peer at the other end.
 */
#include "webhelper/ProgramChannel.h"

#include "platform/web/PeerProcess.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int connectToProgram(const QString& channelPath, QString* problem)
{
    const QByteArray path = channelPath.toLocal8Bit();
    sockaddr_un address{};
    // The path must leave a byte for the closing zero, which the zeroed address supplies: with a
    // sun_path of 108 bytes, 107 is the longest that passes.
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) {
        *problem = QStringLiteral("no usable channel \"%1\"").arg(channelPath);
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *problem = QStringLiteral("cannot connect to %1: %2")
                       .arg(channelPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return -1;
    }
    const std::optional<PeerProcess> peer = peerProcess(fd);
    // An unknown peer counts as a wrong one. If the parent has already gone, getppid() names
    // another process and the match fails too.
    if (!peer || peer->pid != qint64(::getppid()) || peer->uid != qint64(::getuid())) {
        *problem = QStringLiteral("the channel %1 belongs to process %2, not to the program "
                                  "that started this helper")
                       .arg(channelPath)
                       .arg(peer ? peer->pid : -1);
        ::close(fd);
        return -1;
    }
    return fd;
}
