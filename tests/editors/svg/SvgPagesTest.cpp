/*
 * Loads SVG pages in a real web engine and checks what a user would get: the fit to the window,
 * the limits on scripts and outside files, and the states and console lines of a load. All tests
 * share one SvgPageProfile, made before the first test and deleted after the last, while each test
 * has its own temporary folder. openEditor() and showViewer() return once the page is ready, and
 * evaluate() then asks the page itself through JavaScript. Loads and scripts answer through the
 * event loop, so results are waited for, and an absence is checked after a fixed pause.
 */
#include "LoopbackHttpServer.h"

#include "editors/svg/SvgEditor.h"
#include "editors/svg/SvgPageProfile.h"
#include "editors/svg/SvgViewModel.h"
#include "editors/svg/SvgWebView.h"

#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The SVG pages' debugging lines reach the console while it lives.
struct SvgPageDebugging {
    SvgPageDebugging()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tessarine.svgpage.debug=true"));
    }
    // Clears the rules instead of bringing back earlier ones, and the rules are process-wide, so
    // two of these must not overlap.
    ~SvgPageDebugging() { QLoggingCategory::setFilterRules(QString()); }
};

// The web engine starts once for the whole program; its pages are quick.
class SvgPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Chromium's sandbox cannot run as root, nor a GPU under a test display.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        // Made after the flags are set, because the engine reads them when it starts.
        s_pages = new SvgPageProfile();
    }
    static void TearDownTestSuite()
    {
        // A Qt web engine profile has to outlive its pages, so the tests delete their editors and
        // viewers before they end.
        delete s_pages;
        s_pages = nullptr;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The name may contain a folder, as in "drawing/hostile.svg", which has to exist before
        // the file can be opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QString fileURL(const QString& path)
    {
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }

    // Runs a script in the page and waits for its value.
    static QVariant evaluate(QWebEnginePage* page, const QString& script)
    {
        // Empty until the page has answered. A script may well yield an invalid QVariant, which
        // could not be told from no answer without the optional.
        std::optional<QVariant> value;
        page->runJavaScript(script, [&value](const QVariant& result) { value = result; });
        EXPECT_TRUE(waitFor([&] { return value.has_value(); }, 10000)) << script.toStdString();
        return value.value_or(QVariant());
    }

    // Opens an editor on the location and waits for its fitting script.
    static std::pair<SvgEditor*, QVariant> openEditor(const QString& location)
    {
        // The caller gets the editor as a bare pointer and has to delete it.
        auto* editor = new SvgEditor(*s_pages);
        editor->urlToLoad = location;
        // The spy has to exist before showWindow() starts the load, or it could miss the signal.
        // Its argument is the fitting script's result: true if the page has an svg element, false
        // if not.
        QSignalSpy fitted(editor, &SvgEditor::fitted);
        editor->showWindow();
        EXPECT_TRUE(waitFor([&] { return !fitted.isEmpty(); }, 15000));
        // After a timeout the result is an invalid QVariant, so the caller's comparison fails
        // instead of first() being called on an empty list.
        return {editor, fitted.isEmpty() ? QVariant() : fitted.first().first()};
    }

    // Shows a viewer of the location and waits until its page has loaded.
    static std::unique_ptr<SvgWebView> showViewer(const QString& location)
    {
        auto viewer = std::make_unique<SvgWebView>(*s_pages, nullptr);
        // Connected before the location is set, so that the end of a quick load is not missed.
        QSignalSpy finished(viewer->webView()->page(), &QWebEnginePage::loadFinished);
        viewer->resize(400, 300);
        viewer->setUrlString(location);
        viewer->show();
        EXPECT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 15000));
        return viewer;
    }

    static inline SvgPageProfile* s_pages = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(SvgPagesTest, TheEditorFitsADrawingWithoutViewBoxToItsWindow)
{
    const QString path =
        write(QStringLiteral("wide.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                                          "height=\"100\"><rect width=\"200\" height=\"100\" "
                                          "fill=\"#c03\"/></svg>");
    {
        // A user's console hears nothing of a page that loads well.
        ConsoleCapture console;
        auto [quiet, fitted] = openEditor(fileURL(path));
        EXPECT_EQ(fitted, QVariant(true));
        // "ebView" matches both spellings found in the log, "webView" and "WebView".
        EXPECT_EQ(console.lines().filter(QStringLiteral("ebView")), QStringList());
        EXPECT_EQ(console.lines().filter(QStringLiteral("JavaScript")), QStringList());
        // Deleted while the capture is still alive, so that lines written during the load and the
        // viewing stay apart from the second run's.
        delete quiet;
    }
    // Whoever works on the pages sees how the load went.
    const SvgPageDebugging debugging;
    ConsoleCapture console;
    auto [editor, result] = openEditor(fileURL(path));
    EXPECT_EQ(result, QVariant(true));
    // The whole list is compared, so the order of the three lines counts and a fourth would fail
    // the test.
    EXPECT_EQ(console.lines().filter(QStringLiteral("ebView")),
              (QStringList{"webView didStartProvisionalNavigation", "webView didCommit navigation",
                           "WebView finished loading"}));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("JavaScript result: true")));

    // In the matrix from getScreenCTM(), a and d are the horizontal and vertical scale, e and f
    // the offset of the drawing's origin in the window.
    const QVariantList fit =
        evaluate(editor->webView()->page(),
                 QStringLiteral("(function() { var s = document.querySelector('svg');"
                                " var m = s.getScreenCTM();"
                                " return [s.getAttribute('viewBox'), m.a, m.d, m.e, m.f,"
                                " window.innerWidth, window.innerHeight]; })()"))
            .toList();
    ASSERT_EQ(fit.size(), 7);
    // The file has no viewBox; the page's script made this one from the width and height
    // attributes.
    EXPECT_EQ(fit[0].toString(), QStringLiteral("0 0 200 100"));
    const double width = fit[5].toDouble(), height = fit[6].toDouble();
    // The smaller ratio wins, so the whole drawing stays visible. In a window of 400 x 300 it is
    // min(2, 3) = 2: the drawing becomes 400 x 200, with offsets of 0 at the side and (300 - 200)
    // / 2 = 50 at the top.
    const double scale = std::min(width / 200, height / 100);
    EXPECT_GT(width, 300);
    EXPECT_NEAR(fit[1].toDouble(), scale, 0.01) << "the drawing fills the window";
    EXPECT_NEAR(fit[2].toDouble(), scale, 0.01) << "its proportions are kept";
    EXPECT_NEAR(fit[3].toDouble(), (width - 200 * scale) / 2, 1);
    EXPECT_NEAR(fit[4].toDouble(), (height - 100 * scale) / 2, 1);
    delete editor;
}

TEST_F(SvgPagesTest, AnSvgRunsNoScriptAndReachesNothingOutsideItsFolder)
{
    LoopbackHttpServer server;
    write(QStringLiteral("outside.png"),
          QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
                                 "R42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
    QDir().mkpath(dir.filePath(QStringLiteral("drawing")));
    // The copy and the link lead to the same bytes as outside.png, so a different outcome can only
    // come from where the file lies.
    QFile::copy(dir.filePath(QStringLiteral("outside.png")),
                dir.filePath(QStringLiteral("drawing/inside.png")));
    // The link lies inside the folder but its target does not, so it must fail like the target
    // itself.
    QFile::link(dir.filePath(QStringLiteral("outside.png")),
                dir.filePath(QStringLiteral("drawing/link.png")));
    const QString remote = server.url(QStringLiteral("/"));
    // Each way out has its own path on the server, such as "/script" or "/frame", so a failure
    // names the one that got through. The scripts and handlers also set the title, which leaves a
    // trace even without a request. The closing div tag ends the page's container, so what follows
    // stands directly in the page.
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" "
                       "onload=\"document.title='onload'; fetch('%1onload')\">"
                       "<script>document.title = 'svg script'; fetch('%1script');</script>"
                       "<style>rect { fill: url(%1style) }</style>"
                       "<image href=\"%1image.png\" width=\"10\" height=\"10\"/>"
                       "<image href=\"inside.png\" width=\"10\" height=\"10\"/>"
                       "<rect width=\"10\" height=\"10\"/>"
                       "<foreignObject width=\"10\" height=\"10\"><iframe "
                       "xmlns=\"http://www.w3.org/1999/xhtml\" "
                       "src=\"%1frame\"></iframe></foreignObject>"
                       "</svg></div><script>document.title = 'after the container';</script>"
                       "<img src=\"missing\" onerror=\"document.title = 'handler'\">"
                       "<link rel=\"stylesheet\" href=\"%1link.css\">"
                       "<meta http-equiv=\"refresh\" content=\"0; url=%1refresh\">")
            .arg(remote);
    const QString path = write(QStringLiteral("drawing/hostile.svg"), svg.toUtf8());

    auto viewer = showViewer(fileURL(path));
    QWebEnginePage* page = viewer->webView()->page();
    // Kept to show at the end that the refresh tag did not take the page elsewhere.
    const QUrl address = page->url();
    // The page's own script ran; nothing of the SVG's did.
    EXPECT_EQ(
        evaluate(page, QStringLiteral("document.querySelector('svg').getAttribute("
                                      "'data-original-width') + ' ' + "
                                      "document.querySelector('svg').getAttribute('viewBox')"))
            .toString(),
        QStringLiteral("100 0 0 100 50"));
    // The page itself has no title, so an empty one means that none of the SVG's scripts or
    // handlers ran.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.title")).toString(), QString());

    // Files next to the SVG load; nothing outside its folder does.
    evaluate(page,
             QStringLiteral("window.loads = {}; ['inside.png', 'link.png', "
                            "'../outside.png', '%1'].forEach(function(src) {"
                            " var i = new Image(); i.onload = function() { loads[src] = 'ok'; };"
                            " i.onerror = function() { loads[src] = 'error'; }; i.src = src; })")
                 .arg(fileURL(dir.filePath(QStringLiteral("outside.png")))));
    // Each image enters its outcome in window.loads when it has loaded or failed, so four entries
    // mean that all four have been answered.
    QVariantMap loads;
    EXPECT_TRUE(waitFor([&] {
        loads = evaluate(page, QStringLiteral("window.loads")).toMap();
        return loads.size() == 4;
    }));
    EXPECT_EQ(loads.value(QStringLiteral("inside.png")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(loads.value(QStringLiteral("link.png")).toString(), QStringLiteral("error"));
    EXPECT_EQ(loads.value(QStringLiteral("../outside.png")).toString(), QStringLiteral("error"));
    EXPECT_EQ(loads.size(), 4);

    // Leaves time for late requests and for the refresh, which is due after 0 seconds, before the
    // connections are counted.
    waitFor([] { return false; }, 500);
    // Counts connections and not just requests, so one opened without asking for anything would
    // fail the test too.
    EXPECT_EQ(server.connections(), 0) << server.paths().join(u' ').toStdString();
    EXPECT_EQ(page->url(), address) << "the page went nowhere";
}

TEST_F(SvgPagesTest, APageOverTwoMegabytesLoads)
{
    // QWebEnginePage::setHtml() cannot show content above 2 MB, so a large drawing has to reach
    // the page some other way. The comment of 3 MB takes this file well past that limit.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!-- ";
    svg += QByteArray(3 * 1024 * 1024, 'x');
    svg += " --><rect width=\"10\" height=\"10\"/></svg>";
    auto [editor, result] = openEditor(fileURL(write(QStringLiteral("big.svg"), svg)));
    EXPECT_EQ(result, QVariant(true));
    // The rect comes after the long comment, so finding it shows that the text was read to its
    // end.
    EXPECT_EQ(
        evaluate(editor->webView()->page(), QStringLiteral("!!document.querySelector('rect')")),
        QVariant(true));
    delete editor;
}

TEST_F(SvgPagesTest, AWebLocationShowsTheImageTagPage)
{
    // The server answers on this thread's event loop, so the picture is delivered only while the
    // test waits.
    LoopbackHttpServer server(
        "image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    const SvgPageDebugging debugging;
    ConsoleCapture console;
    auto [editor, result] = openEditor(server.url(QStringLiteral("/picture.svg")));
    EXPECT_EQ(result, QVariant(false)) << "the page holds an image, not an svg element";
    EXPECT_TRUE(console.lines().contains(QStringLiteral("JavaScript result: false")));
    EXPECT_TRUE(waitFor([&] { return server.paths().contains(QStringLiteral("/picture.svg")); }));
    delete editor;
}

TEST_F(SvgPagesTest, AFileThatHoldsNoSvgLoadsAnEmptyDrawingAndSaysSo)
{
    const SvgPageDebugging debugging;
    ConsoleCapture console;
    // The file is valid UTF-8, so it is read without complaint and placed in the page. The load
    // ends normally, but the script finds no svg element and gives false.
    auto [editor, result] = openEditor(
        fileURL(write(QStringLiteral("notes.svg"), "not XML at all: <b>bold & <i>open")));
    EXPECT_EQ(result, QVariant(false));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("JavaScript result: false")));
    delete editor;
}

TEST_F(SvgPagesTest, AnEditorWithoutALocationStaysBlank)
{
    ConsoleCapture console;
    auto* editor = new SvgEditor(*s_pages);
    QSignalSpy started(editor->webView()->page(), &QWebEnginePage::loadStarted);
    editor->showWindow();
    // There is no signal to wait for when nothing should load, so a fixed pause gives a mistaken
    // load time to begin.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(console.lines().count(QStringLiteral("Invalid URL format")), 1);
    EXPECT_TRUE(console.lines().filter(QStringLiteral("webView")).isEmpty());
    EXPECT_TRUE(started.isEmpty());
    delete editor;
}

TEST_F(SvgPagesTest, TheViewerLoadsOncePerViewModelAndReportsLoading)
{
    const QString first = write(QStringLiteral("first.svg"), "<svg width=\"1\" height=\"1\"/>");
    const QString second = write(QStringLiteral("second.svg"), "<svg width=\"2\" height=\"2\"/>");
    SvgViewModel model;
    // Declared after the model it points to, so that the viewer is destroyed first.
    SvgWebView viewer(*s_pages, &model);
    QSignalSpy started(viewer.webView()->page(), &QWebEnginePage::loadStarted);
    QSignalSpy loading(&viewer, &SvgWebView::isLoadingChanged);
    viewer.setUrlString(fileURL(first));
    viewer.show();
    // The model already holds the loader of the first location, so neither this call nor
    // updateView() starts another load.
    viewer.setUrlString(fileURL(second));
    viewer.updateView();
    // Two changes make one complete load: to true at its start and to false at its end.
    ASSERT_TRUE(waitFor([&] { return loading.size() == 2; }, 15000));
    EXPECT_EQ(loading.at(0).first(), QVariant(true));
    EXPECT_EQ(loading.at(1).first(), QVariant(false));
    EXPECT_EQ(started.size(), 1);
    ASSERT_TRUE(model.svgImgLoader);
    EXPECT_EQ(model.svgImgLoader->urlToLoad, fileURL(first));
    EXPECT_FALSE(viewer.isLoading());
    EXPECT_EQ(viewer.error(), QString());

    // A location that is no URL is tried at every update.
    ConsoleCapture console;
    SvgWebView invalid(*s_pages, nullptr);
    invalid.setUrlString(QString());
    invalid.updateView();
    // An empty location gives no loader to keep, so the second update tries again and writes the
    // line a second time.
    EXPECT_EQ(console.lines(), (QStringList{"Invalid URL format", "Invalid URL format"}));
}

TEST_F(SvgPagesTest, TheViewersStateChangesAfterTheReportAndAFailureStaysUntilTheNextStart)
{
    SvgWebView viewer(*s_pages, nullptr);
    QSignalSpy errors(&viewer, &SvgWebView::errorChanged);
    // The reports are called directly, without a page load, which lets the test look at the state
    // between a report and the event loop's next turn.
    viewer.navigationStarted();
    EXPECT_FALSE(viewer.isLoading()) << "not inside the report itself";
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer.isLoading());
    viewer.navigationFailed(QStringLiteral("net::ERR_FILE_NOT_FOUND"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(viewer.isLoading());
    EXPECT_EQ(viewer.error(), QStringLiteral("net::ERR_FILE_NOT_FOUND"));
    // Finishing does not clear the error; only the next start does.
    viewer.navigationFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.error(), QStringLiteral("net::ERR_FILE_NOT_FOUND"));
    viewer.navigationStarted();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.error(), QString());
    // One change when the failure sets the error and one when the second start clears it. The
    // first start had no error to clear and so adds none.
    EXPECT_EQ(errors.size(), 2);
}

// Viewers one after another run in the renderer process the profile started
// when it was made, rather than waiting for a new one each.
TEST_F(SvgPagesTest, ViewersShareTheProfilesRendererProcess)
{
    const QString path =
        write(QStringLiteral("dot.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                         "height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>");
    qint64 first = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Destroyed at the end of each round, so the second viewer starts when the first is gone
        // and still has to find the same process.
        const std::unique_ptr<SvgWebView> viewer = showViewer(fileURL(path));
        const qint64 pid = viewer->webView()->page()->renderProcessPid();
        // The process id is 0 while a page has no renderer process, and two zeros would pass the
        // comparison below.
        EXPECT_GT(pid, 0);
        if (i == 0)
            first = pid;
        else
            EXPECT_EQ(pid, first);
    }
}
