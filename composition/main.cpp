#include "composition/AccessibilityWiring.h"
#include "composition/CompositionRoot.h"
#include "foundation/controls/ReturnPressesButtons.h"
#include "platform/core/HeapTuning.h"
#include "platform/core/UserEnvironment.h"
#include "platform/x11/DisplayServer.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    tuneHeapForClipBuffers();
    const QString problem = x11DisplayProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    // The X11 session is the one we work with, also when a Wayland compositor
    // offers an X11 display beside its own. The variables set here are the
    // program's own: the programs it starts get the user's.
    UserEnvironment::setOwnVariable("QT_QPA_PLATFORM", "xcb");
    // Qt asks whether a screen reader runs only once, as the accessibility
    // bus appears, and stays off the bus when none does: a screen reader
    // started later heard nothing of the program. The program joins the bus
    // from its start, as GTK programs do; nothing is sent there that no
    // screen reader listens for.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        UserEnvironment::setOwnVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The web pages are shown by the web helper (tessarine-web): nothing of
    // the web engine or of OpenGL is loaded here.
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
    pressButtonsOnReturn();

    CompositionRoot root;
    const int exitCode = root.start();
    if (exitCode >= 0)
        return exitCode;
    // Asked to end while an alert of the start held it: it ends now.
    if (root.endRequested())
        return 0;
    return application.exec();
}
