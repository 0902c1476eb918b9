#include "editors/svg/SvgPageProfile.h"
#include "editors/svg/SvgWebView.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

namespace {

// Runs the event loop until the page finished loading or the time ran out.
// The page's bytes pass through this thread (the scheme handler's reply is
// read here), so the loop must wait for events rather than poll with
// pauses, as the application's own loop does.
bool waitForLoad(QWebEnginePage* page, int timeoutMs)
{
    bool done = false;
    QEventLoop loop;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

// Paths up to about `size` bytes.
QString writeSvg(const QTemporaryDir& dir, int size)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\">\n";
    for (int i = 0; svg.size() < size; ++i)
        svg += "<path d=\"M" + QByteArray::number(i % 800) + " " + QByteArray::number(i % 600) +
               " l 30 10 l -10 30 z\" fill=\"#" +
               QByteArray::number(0x100000 + i * 37 % 0xEFFFFF, 16) + "\"/>\n";
    svg += "</svg>\n";
    const QString path = dir.filePath(QStringLiteral("large.svg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(svg);
    return path;
}

// From a new viewer to its page loaded; the argument is the SVG's size.
void BM_ShowSvg(benchmark::State& state)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QTemporaryDir dir;
    const QString location =
        QUrl::fromLocalFile(writeSvg(dir, int(state.range(0)))).toString(QUrl::FullyEncoded);
    SvgPageProfile pages;
    {
        // The web engine's start-up is paid once, before the first viewer.
        SvgWebView warmUp(pages, nullptr);
        QTimer::singleShot(0, &warmUp, [&] { warmUp.setUrlString(location); });
        waitForLoad(warmUp.webView()->page(), 30000);
    }
    for (auto _ : state) {
        SvgWebView viewer(pages, nullptr);
        viewer.resize(800, 600);
        viewer.show();
        QTimer::singleShot(0, &viewer, [&] { viewer.setUrlString(location); });
        if (!waitForLoad(viewer.webView()->page(), 30000)) {
            state.SkipWithError("the page did not load");
            return;
        }
    }
}
BENCHMARK(BM_ShowSvg)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
