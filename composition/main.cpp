#include "composition/AccessibilityWiring.h"
#include "composition/CompositionRoot.h"
#include "editors/svg/SVGPageProfile.h"
#include "platform/core/HeapTuning.h"
#include "platform/x11/DisplayServer.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    tuneHeapForClipBuffers();
    const QString problem = x11DisplayProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    // The X11 session is the one we work with, also when a Wayland compositor
    // offers an X11 display beside its own.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The web engine's sandbox cannot run as root: without this every web
    // view would stay blank there.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    SVGPageProfile::registerScheme();
    // The web engine describes its graphics set-up in twenty lines at start.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // The web views (the AI chat page) share their drawing contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalstone.com"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
#ifdef TESSARINE_BUILD_NUMBER
    application.setProperty("buildVersion", QStringLiteral(TESSARINE_BUILD_NUMBER));
#endif
    QApplication::setDesktopFileName(QStringLiteral("com.corvalstone.Tessarine"));
    QApplication::setQuitOnLastWindowClosed(false);
    installAccessibleInterfaces();

    CompositionRoot root;
    const int exitCode = root.start();
    if (exitCode >= 0)
        return exitCode;
    return application.exec();
}
