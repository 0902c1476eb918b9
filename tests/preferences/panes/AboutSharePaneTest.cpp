// The About pane's page (on a loopback server, drawn by the web helper): made
// on first showing, the spinner until it has loaded, a message when it fails
// or takes too long, or when the helper can't show it; the Share pane's
// buttons; and no legal link leading off the maker's site.

#include "LoopbackHttpServer.h"
#include "PreferencesDesktop.h"
#include "Tools.h"

#include "foundation/vocabulary/WebLinks.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"
#include "preferences/about/AboutPane.h"
#include "preferences/about/SharePane.h"
#include "preferences/stats/StatsPane.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for both panes: PreferencesDesktop supplies the settings and recording fakes, while the
// page comes from a real local server through a real helper process. The server and the helper
// client are members, so they outlive the panes, which are locals of the test bodies.
class AboutSharePaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    // The braces fill PreferencesServices by position, so the order here has to follow its
    // declaration.
    PreferencesServices desktop()
    {
        return {settings, guiUpdates, alert, desktopApps, systemClipboard};
    }

    // Shows the pane and waits for its first load to end; its result.
    bool firstLoad(AboutPane& pane)
    {
        // The spy has to be in place before prepareToShow(), which is what starts the load.
        QSignalSpy ended(&pane, &AboutPane::loadEnded);
        pane.prepareToShow();
        // wait() counts only a signal that arrives while it runs, so loadEnded has to come from
        // the event loop and not from inside prepareToShow().
        if (!ended.wait(30000))
            return false;
        // The signal's first argument is the outcome. False from this helper thus means a load
        // that failed or no signal within 30 seconds.
        return ended.front().front().toBool();
    }

    LoopbackHttpServer server;
    WebHelperClient webPages{{builtProgram(QStringLiteral("tessarine-web")), QString()}};
};

TEST_F(AboutSharePaneTest, ThePageIsAskedForOnceWhenFirstShownAndTheSpinnerStops)
{
    server.serve("/about-tessarine/",
                 {200, "text/html; charset=utf-8", "<html><body><h1>About</h1></body></html>"});
    AboutPane pane(desktop(), webPages, server.url("/about-tessarine/"));
    EXPECT_EQ(pane.webPage(), nullptr);
    // The pane is never put on screen here, so isVisible() would be false for its children in any
    // state. isHidden() tells only whether the widget itself was hidden.
    EXPECT_FALSE(pane.progressBar()->isHidden());
    EXPECT_TRUE(firstLoad(pane));
    ASSERT_NE(pane.webPage(), nullptr);
    EXPECT_TRUE(pane.webPage()->isOpen());
    EXPECT_TRUE(pane.progressBar()->isHidden());
    EXPECT_TRUE(pane.messageLabel()->isHidden());
    // Showing again doesn't ask again.
    pane.prepareToShow();
    // Gives a second request time to reach the server before the count is read.
    QTest::qWait(200);
    EXPECT_EQ(server.requests.count("/about-tessarine/"), 1);
}

TEST_F(AboutSharePaneTest, AFailedOrSlowPageStopsTheSpinnerAndSaysSo)
{
    // A port nobody listens on any more.
    QTcpServer closed;
    // Without a port argument the system picks a free one, so the number can't collide with a
    // service that is running.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read while the server still listens, because serverPort() gives 0 after close().
    const QUrl refused(QString("http://127.0.0.1:%1/about-tessarine/").arg(closed.serverPort()));
    closed.close();
    // The last field set to true keeps the request unanswered, so this load can only end through
    // the pane's own timeout.
    server.serve("/slow/", {200, "text/html", "", {}, 0, true});

    struct Case {
        const char* what;
        QUrl page;
    };
    const Case cases[] = {{"refused", refused}, {"never answers", server.url("/slow/")}};
    for (const Case& c : cases) {
        AboutPane pane(desktop(), webPages, c.page);
        // Far below the 30 seconds that firstLoad() waits, so the pane gives up first and reports
        // the failure itself.
        pane.setLoadTimeout(1500);
        EXPECT_FALSE(firstLoad(pane)) << c.what;
        EXPECT_TRUE(pane.progressBar()->isHidden()) << c.what;
        EXPECT_FALSE(pane.messageLabel()->isHidden()) << c.what;
        EXPECT_TRUE(pane.messageLabel()->text().contains("couldn't be loaded")) << c.what;
    }

    // A failed page is asked for again at the next showing.
    server.serve("/later/", {200, "text/html", "<p>back</p>", {}, 0, false});
    AboutPane pane(desktop(), webPages, server.url("/later/"));
    // Replaces the answer before the pane has asked for anything: its first load meets a request
    // that stays open, its second one the page served below.
    server.serve("/later/", {503, "text/html", "", {}, 0, true});
    pane.setLoadTimeout(800);
    EXPECT_FALSE(firstLoad(pane));
    server.serve("/later/", {200, "text/html", "<p>back</p>"});
    // The short limit served only to end the unanswered load. The next one gets the usual limit,
    // so a slow machine doesn't fail it.
    pane.setLoadTimeout(AboutPane::kLoadTimeoutMs);
    // The same pane asks again because its last load failed; after a load that succeeded,
    // prepareToShow() asks for nothing more.
    EXPECT_TRUE(firstLoad(pane));
    EXPECT_TRUE(pane.messageLabel()->isHidden());
}

// No helper to draw the page (none there, or one that ends at once as a
// helper whose libraries can't be found does): the pane says that the web
// helper failed, not the network; the page's place that it can't be shown.
TEST_F(AboutSharePaneTest, WithoutTheWebHelperThePaneSaysTheHelperFailed)
{
    // The server would answer properly, so a failure below can only come from the helper.
    server.serve("/about-tessarine/", {200, "text/html", "<p>About</p>"});
    QTemporaryDir folder;
    const QString unloadable = folder.filePath(QStringLiteral("tessarine-web"));
    QFile script(unloadable);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'tessarine-web: error while loading shared libraries' >&2\n"
                 "exit 127\n");
    // Closing writes out the buffered text. It also has to come before the start, as Linux refuses
    // to run a file that is still open for writing.
    script.close();
    // The shell has to read the script as well as run it, so execute permission alone wouldn't do.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const struct {
        QString helper;
        const char* reason;
    } cases[] = {
        {QStringLiteral("/nonexistent/tessarine-web"), "cannot start the web helper"},
        {unloadable, "the web helper ended unexpectedly (exit code 127)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helper.toStdString());
        // Declared before the pane that uses it, and so destroyed after it.
        WebHelperClient helper{{c.helper, QString()}};
        AboutPane pane(desktop(), helper, server.url("/about-tessarine/"));
        EXPECT_FALSE(firstLoad(pane));
        EXPECT_TRUE(pane.progressBar()->isHidden());
        const QString message = pane.messageLabel()->text();
        EXPECT_FALSE(pane.messageLabel()->isHidden());
        EXPECT_FALSE(message.contains("network")) << message.toStdString();
        EXPECT_TRUE(message.startsWith(
            "The About page can't be shown: Tessarine's web helper (tessarine-web) isn't "
            "available: "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        // The page object exists even though nothing could draw it, and it carries a text of its
        // own besides the pane's message.
        ASSERT_NE(pane.webPage(), nullptr);
        EXPECT_TRUE(pane.webPage()->unavailableText().contains("can't be shown"));
    }
    // Neither helper got as far as asking the server for the page.
    EXPECT_EQ(server.requests.count("/about-tessarine/"), 0);
}

TEST_F(AboutSharePaneTest, ShareButtonsOpenTheirPagesAndWaitForAnAddress)
{
    // With no SharePages given, only the support page has an address; the review and post buttons
    // have none and stay disabled.
    SharePane standard(desktop());
    standard.emailUsBtn()->click();
    EXPECT_EQ(desktopApps.requests(),
              QStringList{"url " + WebLink::url(WebLink::Support).toString()});
    EXPECT_FALSE(standard.reviewBtn()->isEnabled());
    EXPECT_FALSE(standard.tweetBtn()->isEnabled());
    // A greyed button says why, in its tooltip and its caption.
    const struct {
        QPushButton* button;
        const char* caption;
        const char* why;
    } greyed[] = {
        {standard.reviewBtn(), "macupdateReviewBtnCaption",
         "Not available: no address of the review page is set in this build."},
        {standard.tweetBtn(), "tweetBtnCaption",
         "Not available: no address of the prepared post is set in this build."},
    };
    for (const auto& row : greyed) {
        EXPECT_EQ(row.button->toolTip(), QString::fromUtf8(row.why)) << row.caption;
        const QLabel* caption = standard.findChild<QLabel*>(QString::fromLatin1(row.caption));
        ASSERT_NE(caption, nullptr) << row.caption;
        // The caption holds other text as well, so it is searched for the reason, while the
        // tooltip has to equal it.
        EXPECT_TRUE(caption->text().contains(QString::fromUtf8(row.why))) << row.caption;
    }
    EXPECT_TRUE(standard.emailUsBtn()->toolTip().isEmpty());

    desktopApps.clearRequests();
    SharePane configured(desktop(), SharePages{QUrl("https://example.test/support"),
                                               QUrl("https://example.test/review"),
                                               QUrl("https://example.test/post")});
    for (QPushButton* button :
         {configured.emailUsBtn(), configured.reviewBtn(), configured.tweetBtn()}) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().isEmpty());
        button->click();
    }
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(desktopApps.requests(),
              (QStringList{"url https://example.test/support", "url https://example.test/review",
                           "url https://example.test/post"}));
}

TEST_F(AboutSharePaneTest, LegalLinksStayOnTheMakersSite)
{
    // prepareToShow() is never called on this pane, so the address is not loaded.
    AboutPane about(desktop(), webPages, QUrl("http://127.0.0.1:9/"));
    // Both panes name their legal buttons alike, so one loop covers them.
    StatsPane stats(StatsPaneServices{desktop()});
    for (QWidget* pane : std::initializer_list<QWidget*>{&about, &stats}) {
        desktopApps.clearRequests();
        pane->findChild<QPushButton*>("privacyPolicyBtn")->click();
        pane->findChild<QPushButton*>("EULABtn")->click();
        ASSERT_EQ(desktopApps.requests().size(), 2);
        for (const QString& request : desktopApps.requests()) {
            const QUrl url(request.mid(4));
            EXPECT_EQ(url.host(), QUrl(QString(WebLink::DefaultHost)).host())
                << request.toStdString();
            EXPECT_FALSE(url.toString().contains("apple", Qt::CaseInsensitive));
        }
    }
}

} // namespace
