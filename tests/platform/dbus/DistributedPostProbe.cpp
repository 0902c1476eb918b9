// Posts one distributed notification the way a small helper program does
// (post, flush, optionally linger, exit) and prints its pid first.
//   distributed_post_probe <channel> <object> [linger ms]
#include "platform/dbus/InstanceMessenger.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    InstanceMessenger center;
    std::printf("%lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    if (!center.post(arguments.at(1), arguments.at(2)) || !center.flush())
        return 1;
    if (arguments.size() > 3)
        QThread::msleep(arguments.at(3).toULong());
    return 0;
}
