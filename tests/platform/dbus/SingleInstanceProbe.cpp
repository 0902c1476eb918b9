// Asks for the application's bus name like a starting copy of it would, prints
// "primary <unique name>" or "running" (with "lockfile" when there was no bus),
// and when primary keeps the name until it is terminated (a minute at most).
#include "platform/dbus/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString name =
        arguments.size() > 1 ? arguments.at(1) : QString::fromLatin1(SingleInstance::kBusName);
    SingleInstance instance(name);
    const bool primary = instance.acquire() == SingleInstance::Outcome::Primary;
    const QString how = instance.usedLockFile() ? QStringLiteral(" lockfile") : QString();
    if (primary)
        std::printf("primary %s%s\n", qPrintable(QDBusConnection::sessionBus().baseService()),
                    qPrintable(how));
    else
        std::printf("running%s\n", qPrintable(how));
    std::fflush(stdout);
    if (primary)
        ::sleep(60);
    return 0;
}
