#include "editors/svg/SvgPageProfile.h"
#include "platform/web/WebHelperChannel.h"
#include "platform/web/WebHelperProtocol.h"
#include "webhelper/ProgramChannel.h"
#include "webhelper/WebHelperService.h"

#include <QApplication>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Nothing is set up for a caller other than the program that started us.
    QString channelPath;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], WebHelperProtocol::kChannelOption) == 0)
            channelPath = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (channelPath.isEmpty()) {
        std::fprintf(stderr, "tessarine-web shows the web pages of Tessarine, which starts it\n");
        return 2;
    }
    QString problem;
    const int channel = connectToProgram(channelPath, &problem);
    if (channel < 0) {
        std::fprintf(stderr, "The web helper stops: %s\n", qPrintable(problem));
        return 3;
    }

    // The web engine's sandbox cannot run as root: without this every web
    // view would stay blank there.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    SvgPageProfile::registerScheme();
    // The web engine describes its graphics set-up in twenty lines at start,
    // and the pages of the web (the AI chat, the About page) log their own
    // warnings and errors: nothing a user of ours can act on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    // The web views share their drawing contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The program's names: the web engine keeps its data where it always has.
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalstone.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.corvalstone.Tessarine"));
    QApplication::setQuitOnLastWindowClosed(false);

    auto* socket = new QLocalSocket;
    if (!socket->setSocketDescriptor(channel)) {
        std::fprintf(stderr, "The web helper stops: %s\n", qPrintable(socket->errorString()));
        return 3;
    }
    WebHelperChannel programChannel(socket);
    // The program went, or told us to go.
    QObject::connect(&programChannel, &WebHelperChannel::closed, &application,
                     &QCoreApplication::quit);
    WebHelperService service(programChannel);
    return application.exec();
}
