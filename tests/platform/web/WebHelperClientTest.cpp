// The program's end of the web helper: only the process it started may
// connect; a helper that is missing or dies is one console line and the
// pages and windows asked of it say they can't be shown; a helper left with
// nothing on the screen goes, and comes back when a page is shown again.
// Against stand-ins of the helper and against the real one (offscreen).

#include "ConsoleCapture.h"
#include "LoopbackHttpServer.h"
#include "ProcessMaps.h"
#include "Tools.h"

#include "platform/web/HostedWebPage.h"
#include "platform/web/UnavailablePageWindow.h"
#include "platform/web/WebHelperClient.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// The .test domain is reserved for testing, so the address leads to no real site.
const WebHelperClient::ChatWindow kChat{QStringLiteral("Tessarine AI"),
                                        QStringLiteral("https://chat.example.test/"), QString()};

// The top-level window standing in for one of the helper's, by title.
UnavailablePageWindow* unavailableWindow(const QString& title)
{
    // Hidden windows are in this list too, so finding one doesn't mean that it shows;
    // unavailableShown() checks that as well.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<UnavailablePageWindow*>(widget);
        if (window && window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

// What the client printed: without the offscreen platform's notices that it
// can't raise or activate a window.
QStringList printed(const ConsoleCapture& console)
{
    QStringList lines = console.lines();
    lines.removeIf(
        [](const QString& line) { return line.startsWith(QLatin1String("This plugin does not")); });
    return lines;
}

bool unavailableShown(const QString& title)
{
    UnavailablePageWindow* window = unavailableWindow(title);
    return window && window->isVisible();
}

class WebHelperClientTest : public ::testing::Test {
protected:
    // A stand-in helper: a script that never connects.
    QString sleeper()
    {
        const QString path = folder.filePath(QStringLiteral("sleeper"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // With exec the shell turns into sleep, so the process id the client knows is that of the
        // sleeping process and killing it leaves no child behind.
        script.write("#!/bin/sh\nexec sleep 60\n");
        // Closed before it is run: the text has to be on disk, and Linux won't execute a file that
        // is open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    }
    static QString realHelper() { return builtProgram(QStringLiteral("tessarine-web")); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WebHelperClientTest, OnlyTheProcessItStartedMayConnect)
{
    WebHelperClient client({sleeper(), folder.path()});
    client.showChatWindow(kChat);
    // The script never connects, so the client stays in the state where its channel is open and
    // waiting for the rest of the test.
    ASSERT_TRUE(waitFor([&] { return client.helperPid() > 0; }));
    const QString channel = client.channelPath();
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_TRUE(channel.startsWith(folder.path()));
    // Masks out the owner's bits. What is left must be empty: neither the group nor others may
    // read or write the socket.
    EXPECT_EQ(QFile(channel).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());

    // This process is not the helper: refused before anything it says is read.
    ConsoleCapture console;
    QLocalSocket intruder;
    intruder.connectToServer(channel);
    ASSERT_TRUE(intruder.waitForConnected(5000));
    // A well-formed message, so the connection can't be closed for bad input instead of for who
    // sent it.
    intruder.write("{\"message\":\"windowClosed\",\"window\":1}\n");
    ASSERT_TRUE(waitFor([&] { return intruder.state() == QLocalSocket::UnconnectedState; }));
    ASSERT_EQ(printed(console).size(), 1) << printed(console).join('\n').toStdString();
    EXPECT_TRUE(printed(console).first().startsWith(
        QStringLiteral("Refused a connection to the web helper's channel from process %1")
            .arg(::getpid())));
    // A refused connection doesn't use up the helper's place: the channel is still open for the
    // right process.
    EXPECT_FALSE(client.channelPath().isEmpty()) << "still waiting for its helper";
    EXPECT_FALSE(unavailableWindow(kChat.title));

    // The helper dies before it ever connected: the window says so.
    ::kill(pid_t(client.helperPid()), SIGKILL);
    // SIGKILL gives the helper no chance to say anything, so the client has to learn of it from
    // the end of the process.
    ASSERT_TRUE(waitFor([&] { return unavailableShown(kChat.title); }));
    // The refusal from before, and now the crash.
    EXPECT_EQ(printed(console).size(), 2);
    EXPECT_EQ(printed(console).last(), QStringLiteral("The web helper crashed"));
    EXPECT_FALSE(QFile::exists(channel));
    // Nothing else here deletes this window, and the next test looks for one with the same title.
    delete unavailableWindow(kChat.title);
}

TEST_F(WebHelperClientTest, AMissingHelperIsOneLineAndWhatWasAskedSaysSo)
{
    const QString missing = folder.filePath(QStringLiteral("no-such-helper"));
    WebHelperClient client({missing, folder.path()});
    ConsoleCapture console;

    client.showChatWindow(kChat);
    ASSERT_TRUE(waitFor([&] { return unavailableShown(kChat.title); }));
    // The failed start is reported once.
    ASSERT_EQ(printed(console).size(), 1);
    EXPECT_TRUE(printed(console).first().startsWith("Cannot start the web helper " + missing));
    EXPECT_TRUE(unavailableWindow(kChat.title)->text().contains("can't be shown"));
    // The hot key hides what shows, as it would the chat window.
    client.toggleChatWindow(kChat);
    EXPECT_FALSE(unavailableShown(kChat.title));
    // Hiding the window needed no helper, so there was no second try and no second line.
    EXPECT_EQ(printed(console).size(), 1);

    bool closed = false;
    client.openSvgWindow(QStringLiteral("/tmp/x.svg"), QStringLiteral("SVG Viewer"),
                         [&] { closed = true; });
    // The callback runs as well, so whoever asked for the window learns that it is gone.
    ASSERT_TRUE(waitFor([&] { return closed && unavailableShown("SVG Viewer"); }));

    HostedWebPage page(client, HostedWebPage::Kind::AboutPage);
    QSignalSpy finished(&page, &HostedWebPage::loadFinished);
    page.load(QStringLiteral("https://example.test/about"));
    // QSignalSpy::wait() sees signals that arrive while it waits, so the failure has to come from
    // the event loop and not from inside load().
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().first(), QVariant(false));
    EXPECT_TRUE(page.unavailableText().contains("can't be shown"));
    EXPECT_FALSE(page.isOpen());
    // One line for each thing that needed a helper: the chat window, the SVG window and the page.
    EXPECT_EQ(printed(console).size(), 3);
    EXPECT_FALSE(client.isRunning());
    delete unavailableWindow(kChat.title);
    delete unavailableWindow(QStringLiteral("SVG Viewer"));
}

// Follows one page through two helpers: load, stay while shown, leave when hidden, reload when
// shown again, leave when the page is destroyed. The counts of finished loads, requests and ended
// helpers tell the rounds apart.
TEST_F(WebHelperClientTest, APageShowsThroughTheHelperWhichGoesWhenIdleAndComesBack)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/about/"), {200, "text/html", "<h1>About</h1>"});
    WebHelperClient client({realHelper(), folder.path(), 1500});
    QSignalSpy ended(&client, &WebHelperClient::helperEnded);
    ConsoleCapture console(true);
    // On the heap, so that the page can be destroyed below while the client lives on.
    auto page = std::make_unique<HostedWebPage>(client, HostedWebPage::Kind::AboutPage);
    QSignalSpy finished(page.get(), &HostedWebPage::loadFinished);
    page->resize(400, 300);
    page->show();
    page->load(server.url(QStringLiteral("/about/")).toString());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.first().first(), QVariant(true));
    EXPECT_EQ(server.requests.count(QStringLiteral("/about/")), 1);
    const qint64 first = client.helperPid();
    ASSERT_GT(first, 0);
    // Exactly one child of that name: the load started no second helper.
    EXPECT_EQ(ProcessMaps::childrenNamed(::getpid(), QStringLiteral("tessarine-web")),
              QList<qint64>{first});
    // With the helper connected, the channel no longer has a path to connect to.
    EXPECT_TRUE(client.channelPath().isEmpty()) << "no one else may connect";

    // Shown, the page keeps its helper; hidden, the helper goes, quietly.
    waitFor([] { return false; }, 2500);
    // 2500 ms is longer than the 1500 given to the client, so a helper with a visible page would
    // be gone by now if showing did not count.
    EXPECT_EQ(client.helperPid(), first);
    page->hide();
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 15000));
    EXPECT_FALSE(client.isRunning());
    // A process that has ended keeps its entry in /proc until its parent collects it, so this also
    // shows that no zombie is left.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(first)));

    // Shown again: a new helper, the page loaded again.
    page->show();
    // There was no new call to load(): showing the page is enough to bring a second loadFinished.
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }, 60000));
    EXPECT_EQ(finished.last().first(), QVariant(true));
    EXPECT_EQ(server.requests.count(QStringLiteral("/about/")), 2);
    EXPECT_NE(client.helperPid(), first);

    // Closed: nothing left on the screen, the helper goes again.
    page.reset();
    ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }, 15000));
    // Leaving when idle is a planned end and must not be reported as a crash.
    EXPECT_FALSE(printed(console).contains(QStringLiteral("The web helper crashed")));
}

TEST_F(WebHelperClientTest, AHelperThatDiesLeavesItsPageSayingSoAndTheNextLoadStartsAnother)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/about/"), {200, "text/html", "<h1>About</h1>"});
    WebHelperClient client({realHelper(), folder.path()});
    HostedWebPage page(client, HostedWebPage::Kind::AboutPage);
    QSignalSpy finished(&page, &HostedWebPage::loadFinished);
    page.show();
    page.load(server.url(QStringLiteral("/about/")).toString());
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(finished.first().first(), QVariant(true));

    // Starts after the first load, so the one line expected below can come from nothing but the
    // kill.
    ConsoleCapture console;
    const qint64 helper = client.helperPid();
    ::kill(pid_t(helper), SIGKILL);
    // The page reports a second, failed loadFinished although its load had already succeeded.
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }, 10000));
    EXPECT_EQ(finished.last().first(), QVariant(false));
    EXPECT_TRUE(page.unavailableText().contains("can't be shown"));
    EXPECT_EQ(printed(console), QStringList{QStringLiteral("The web helper crashed")});

    page.load(server.url(QStringLiteral("/about/")).toString());
    ASSERT_TRUE(waitFor([&] { return finished.size() == 3; }, 60000));
    EXPECT_EQ(finished.last().first(), QVariant(true));
    // A load that works clears the message the crash had left.
    EXPECT_TRUE(page.unavailableText().isEmpty());
    // The page came from a new process; load() alone was enough to start it.
    EXPECT_NE(client.helperPid(), helper);
}

// A local file, a script and the program's own SVG scheme are each refused for this kind of page.
TEST_F(WebHelperClientTest, TheAboutPageIsAWebAddressAndNothingElse)
{
    WebHelperClient client({realHelper(), folder.path()});
    HostedWebPage page(client, HostedWebPage::Kind::AboutPage);
    QSignalSpy finished(&page, &HostedWebPage::loadFinished);
    for (const QString& location :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("tessarine-svg://token/")}) {
        SCOPED_TRACE(location.toStdString());
        // Emptied for each address, so first() below is the answer to this load and not to the one
        // before.
        finished.clear();
        page.load(location);
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_EQ(finished.first().first(), QVariant(false));
    }
    // Refusing an address fails that load but leaves the page open for another.
    EXPECT_TRUE(page.isOpen());
}
