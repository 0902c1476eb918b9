// Asks for the application's bus name like a starting copy of it would, prints
// "primary <unique name>" or "running" (with "lockfile" when there was no bus),
// and when primary keeps the name until it is terminated (a minute at most).
// After the name, as the owner:
//   quitting       it says it is quitting, as the program does once its event
//                  loop has ended, and keeps the name all the same;
//   ends-first     it ends at once, leaving its connection to the bus open in
//                  a child that keeps it for a minute ("child <pid>" follows
//                  the first line): the bus names an owner that has ended;
// and as a starting copy:
//   wait-ms=N      how long it waits for a quitting owner to end.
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
    for (const QString& option : arguments.mid(2)) {
        if (option.startsWith(QLatin1String("wait-ms=")))
            instance.setQuittingWaitLimit(option.section(QLatin1Char('='), 1).toInt());
    }
    const bool primary = instance.acquire() == SingleInstance::Outcome::Primary;
    const QString how = instance.usedLockFile() ? QStringLiteral(" lockfile") : QString();
    if (primary && arguments.contains(QLatin1String("ends-first"))) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Only what is safe after a fork of a threaded process.
            ::sleep(60);
            ::_exit(0);
        }
        std::printf("primary %s child %d\n",
                    qPrintable(QDBusConnection::sessionBus().baseService()), int(child));
        std::fflush(stdout);
        // No farewell on the connection: the child holds it open.
        ::_exit(0);
    }
    if (primary && arguments.contains(QLatin1String("quitting")))
        instance.announceQuitting();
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
