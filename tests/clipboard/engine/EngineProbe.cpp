// A clipboard engine on the real clipboard and a real store, as the
// application runs it, for tests that watch it from outside (and end it
// hard). Arguments: the store folder and the settings file. Prints "ready"
// once it polls, then "committed <change count>" after each copy it stored.
#include "tests/clipboard/engine/EngineTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: clipboard_engine_probe <store folder> <settings file>\n");
        return 2;
    }
    RealEngine engine(arguments.at(1), arguments.at(2));
    if (!engine.isValid()) {
        std::fprintf(stderr, "no X11 clipboard\n");
        return 1;
    }
    QObject::connect(engine.clipboard.get(), &Clipboard::copyCommitted, [](qint64 count) {
        std::printf("committed %lld\n", static_cast<long long>(count));
        std::fflush(stdout);
    });
    engine.clipboard->startWatching();
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
