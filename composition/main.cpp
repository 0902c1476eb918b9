#include "composition/CompositionRoot.h"
#include "platform/x11/DisplayServer.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QString problem = x11DisplayProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    // The X11 session is the one we work with, also when a Wayland compositor
    // offers an X11 display beside its own.
    qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalstone.com"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
#ifdef TESSARINE_BUILD_NUMBER
    application.setProperty("buildVersion", QStringLiteral(TESSARINE_BUILD_NUMBER));
#endif
    QApplication::setDesktopFileName(QStringLiteral("com.corvalstone.Tessarine"));
    QApplication::setQuitOnLastWindowClosed(false);

    CompositionRoot root;
    const int exitCode = root.start();
    if (exitCode >= 0)
        return exitCode;
    return application.exec();
}
