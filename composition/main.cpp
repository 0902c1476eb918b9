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

    // The web views (the AI chat page) share their drawing contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalstone.com"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.corvalstone.Tessarine"));
    QApplication::setQuitOnLastWindowClosed(false);

    CompositionRoot root;
    const int exitCode = root.start();
    if (exitCode >= 0)
        return exitCode;
    return application.exec();
}
