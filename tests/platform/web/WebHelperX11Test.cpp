// The web helper's pages and windows on a real X server with a window
// manager: a page drawn inside our window and following its size, the AI
// chat window as a window of the helper's that comes back where the user
// left it, and SVG windows and viewers whose file of SVG text lives as long
// as they show.

#include "LoopbackHttpServer.h"
#include "Tools.h"
#include "X11Probe.h"

#include "editors/viewers/EditorViewers.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QColor screenPixel(const QPoint& global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

bool isRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

// The windows the process shows, waited for until there are `count`.
QVector<X11Probe::Window> windowsOf(qint64 pid, int count, int timeoutMs = 30000)
{
    QVector<X11Probe::Window> windows;
    waitFor(
        [&] {
            windows = X11Probe::visibleWindowsOf(pid);
            return windows.size() == count;
        },
        timeoutMs);
    return windows;
}

bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

class WebHelperX11Test : public ::testing::Test {
protected:
    QString writeSvg(const QString& name, const QByteArray& svg)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg);
        return path;
    }
    static QString helper() { return builtProgram(QStringLiteral("tessarine-web")); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WebHelperX11Test, TheHelpersPageIsDrawnInsideOurWindowAndFollowsItsSize)
{
    const QString path = writeSvg(QStringLiteral("red.svg"),
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                                  "height=\"100\"><rect width=\"100\" height=\"100\" "
                                  "fill=\"#ff0000\"/></svg>");
    WebHelperClient client({helper(), folder.path()});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new HostedWebPage(client, HostedWebPage::Kind::SvgViewer);
    layout->addWidget(page);
    window.resize(400, 300);
    window.move(40, 60);
    QSignalSpy loading(page, &HostedWebPage::loadingChanged);
    window.show();
    page->load(QUrl::fromLocalFile(path).toString());
    ASSERT_TRUE(
        waitFor([&] { return !loading.isEmpty() && !loading.last().first().toBool(); }, 60000));

    // The drawing fills the middle of our window: 300 × 300 of 400 × 300.
    const auto at = [&](int dx) {
        return page->mapToGlobal(page->rect().center() + QPoint(dx, 0));
    };
    EXPECT_TRUE(waitFor([&] { return isRed(screenPixel(at(0))); }, 15000))
        << screenPixel(at(0)).name().toStdString();
    EXPECT_TRUE(isRed(screenPixel(at(120))));
    EXPECT_FALSE(isRed(screenPixel(at(180))));
    // The helper has no window on the screen of its own: the one it shows is
    // the page, inside ours.
    ASSERT_GT(client.helperPid(), 0);
    const QRect pageOnScreen(page->mapToGlobal(QPoint(0, 0)), page->size());
    for (const X11Probe::Window& shown : X11Probe::visibleWindowsOf(client.helperPid()))
        EXPECT_EQ(shown.geometry, pageOnScreen);
    // Ours is one window on the screen, whatever native windows its widgets
    // were given for the page to live in.
    const QVector<X11Probe::Window> ours =
        X11Probe::visibleWindowsOf(QCoreApplication::applicationPid());
    ASSERT_EQ(ours.size(), 1);
    EXPECT_EQ(ours.first().id, window.winId());

    // Larger: 400 × 400 of 600 × 400.
    window.resize(600, 400);
    EXPECT_TRUE(waitFor([&] { return isRed(screenPixel(at(180))); }, 15000))
        << screenPixel(at(180)).name().toStdString();
    EXPECT_FALSE(isRed(screenPixel(at(260))));

    // The page goes; our window and the helper stay well.
    const qint64 pid = client.helperPid();
    delete page;
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(client.helperPid(), pid);
    EXPECT_FALSE(isRed(screenPixel(window.mapToGlobal(window.rect().center()))));
}

TEST_F(WebHelperX11Test, TheChatWindowIsTheHelpersAndComesBackWhereItWasLeft)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/chat"), {200, "text/html", "<h1>Chat</h1>"});
    WebHelperClient client({helper(), folder.path(), 1000});
    QSignalSpy ended(&client, &WebHelperClient::helperEnded);
    const WebHelperClient::ChatWindow chat{QStringLiteral("Tessarine AI"),
                                           server.url(QStringLiteral("/chat")).toString(),
                                           folder.filePath(QStringLiteral("AIChat"))};
    client.toggleChatWindow(chat);
    ASSERT_TRUE(waitFor([&] { return client.helperPid() > 0; }));
    const qint64 first = client.helperPid();
    QVector<X11Probe::Window> windows = windowsOf(first, 1, 60000);
    ASSERT_EQ(windows.size(), 1);
    ASSERT_TRUE(
        waitFor([&] { return server.requests.count(QStringLiteral("/chat")) == 1; }, 30000));
    // The profile keeps its data in the folder given.
    EXPECT_TRUE(waitFor([&] { return QDir(chat.storageFolder).exists(); }));

    // Moved by the user, hidden with the hot key: nothing shows, the helper
    // goes; shown again, the window is where it was left. The helper hears
    // of the move from the X server on its own time, which a busy machine
    // may put off past the hot key: here it is held still from before the
    // move until the hot key's command waits for it, so that it reads the
    // command before the move's event.
    ASSERT_EQ(::kill(pid_t(first), SIGSTOP), 0);
    ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(windows.first().id),
                         QStringLiteral("70"), QStringLiteral("90")}));
    const bool moved = waitFor([&] {
        windows = X11Probe::visibleWindowsOf(first);
        return !windows.isEmpty() && windows.first().geometry.topLeft() == QPoint(70, 90);
    });
    const QRect left = windows.value(0).geometry;
    client.toggleChatWindow(chat);
    // The command is written to the helper's channel before it runs again.
    waitFor([] { return false; }, 300);
    ASSERT_EQ(::kill(pid_t(first), SIGCONT), 0);
    ASSERT_TRUE(moved) << "the window manager did not move the window";
    EXPECT_TRUE(windowsOf(first, 0, 10000).isEmpty());
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 15000));
    client.toggleChatWindow(chat);
    ASSERT_TRUE(waitFor([&] { return client.helperPid() > 0; }));
    EXPECT_NE(client.helperPid(), first);
    windows = windowsOf(client.helperPid(), 1, 60000);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first().geometry, left);
    EXPECT_TRUE(
        waitFor([&] { return server.requests.count(QStringLiteral("/chat")) == 2; }, 30000));
}

TEST_F(WebHelperX11Test, AFileOfSvgTextLivesAsLongAsItsWindowOrViewer)
{
    AppFolders::Roots roots;
    roots.dataHome = folder.filePath(QStringLiteral("data"));
    roots.runtimeDir = folder.filePath(QStringLiteral("run"));
    roots.tempDir = folder.filePath(QStringLiteral("tmp"));
    QDir().mkpath(roots.runtimeDir);
    AppFolders folders(roots);
    TemporaryFiles files(folders);
    WebHelperClient client({helper(), folder.path()});
    EditorViewers viewers(files, client);
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"1\"/>");

    // The clip manager's viewer.
    QWidget host;
    host.resize(300, 200);
    HostedWebPage* viewer = viewers.makeSvgViewer(svg, &host);
    QSignalSpy loading(viewer, &HostedWebPage::loadingChanged);
    QSignalSpy errors(viewer, &HostedWebPage::errorChanged);
    ASSERT_EQ(files.writtenFiles().size(), 1);
    const QString viewed = files.writtenFiles().first();
    EXPECT_TRUE(viewed.startsWith(folders.privateTemporaryFolder()));
    host.show();
    ASSERT_TRUE(
        waitFor([&] { return !loading.isEmpty() && !loading.last().first().toBool(); }, 60000));
    EXPECT_TRUE(errors.isEmpty());
    delete viewer;
    EXPECT_FALSE(QFile::exists(viewed));

    // The action menu's window: the helper's, until it is closed.
    viewers.openSvgEditor(svg);
    ASSERT_EQ(files.writtenFiles().size(), 1);
    const QString shown = files.writtenFiles().first();
    const QVector<X11Probe::Window> windows = windowsOf(client.helperPid(), 1);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(QFile::exists(shown));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
             QString::number(windows.first().id)});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(shown); }, 10000));
    EXPECT_TRUE(X11Probe::visibleWindowsOf(client.helperPid()).isEmpty());
}
