/*
 * Tests the update check from the feed address in the settings to the alert and the opened web
 * page, without leaving the machine. A small HTTP server on the loopback interface hands out a
 * prepared feed, while fakes stand in for the alerts and for opening pages. A test sets the
 * address and the server's reply, runs a check that waits for checkFinished, and then compares the
 * result with what the server, the alerts and the opened pages recorded. Background checks and
 * checks asked for by the user share that path but differ in what they tell the user. The version
 * comparison and the fake updater are tested separately at the end.
 */
#include "platform/core/Settings.h"
#include "platform/desktop/FeedUpdater.h"

#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"
#include "tests/fakes/FakeUpdater.h"

#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A web server on the loopback interface that answers every request with
// one prepared response (or never answers, when stalled) and records the
// request lines.
class FeedServer : public QObject {
public:
    // Port 0 lets the system pick a free port, so parallel runs do not collide; url() reads the
    // chosen port back.
    FeedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString url(const QString& path = QStringLiteral("/appcast.xml")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Body and status are read when a request is answered, not when the server is made, so a test
    // can change them between two checks.
    QByteArray body;
    int status = 200;
    // When set, a request is still recorded but its socket stays open without a reply, which keeps
    // the check pending.
    bool stalled = false;
    QStringList requests;

private:
    void serve(QTcpSocket* socket)
    {
        // A pending connection starts out as a child of the QTcpServer; from here on this object
        // owns it.
        socket->setParent(this);
        // The buffer has to outlive this call and be shared by successive readyRead calls, so the
        // lambda holds it through a shared pointer.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            received->append(socket->readAll());
            // A request may arrive in pieces. The blank line ends its headers, and nothing is
            // recorded or answered before it has come.
            if (!received->contains("\r\n\r\n"))
                return;
            // Keeps the request line alone, for example "GET /appcast.xml HTTP/1.1".
            requests.append(QString::fromLatin1(received->left(received->indexOf("\r\n"))));
            if (stalled)
                return;
            socket->write("HTTP/1.1 " + QByteArray::number(status) +
                          " Status\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes after the pending bytes have been written, so a large body is not cut short.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
};

// Wraps each item in a feed whose channel has a link of its own, which a test can expect when an
// item has no usable link. The items are inserted as they are, so they must already be XML.
QByteArray appcast(const QList<QByteArray>& items)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<rss version=\"2.0\" "
                      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
                      "<channel><title>Tessarine</title><link>https://channel.example/</link>\n";
    for (const QByteArray& item : items)
        feed += "<item>" + item + "</item>\n";
    return feed + "</channel></rss>\n";
}

class UpdaterTest : public ::testing::Test {
protected:
    // The settings file is named after the running test, so an address or interval stored by one
    // test does not show up in another.
    void SetUp() override
    {
        const QString name =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_settings = std::make_unique<Settings>(TestSession::instance().root() +
                                                QStringLiteral("/updater-") + name + ".plist");
    }

    // Updaters made within one test share the settings and the fakes, so a second one sees what
    // the first has stored.
    std::unique_ptr<FeedUpdater> makeUpdater(const QString& version)
    {
        return std::make_unique<FeedUpdater>(m_settings.get(), &m_alerts, &m_desktopApps, version);
    }

    // Runs a check and returns its result.
    std::optional<Updater::Result> check(FeedUpdater& updater, bool byUser)
    {
        std::optional<Updater::Result> result;
        // The connection ends with this check: a later check's result must
        // not reach this one's finished frame.
        QObject receiver;
        // Connected before the check starts, so that a result reported during the call itself is
        // caught as well.
        QObject::connect(&updater, &Updater::checkFinished, &receiver,
                         [&](const Updater::Result& r) { result = r; });
        if (byUser)
            updater.checkForUpdates();
        else
            updater.checkForUpdatesInBackground();
        // Runs until the result is in or the time limit passes; in the latter case the returned
        // optional is empty.
        waitFor([&] { return result.has_value(); }, 15000);
        return result;
    }

    std::unique_ptr<Settings> m_settings;
    FakeAlertPresenter m_alerts;
    FakeDesktopApplications m_desktopApps;
    FeedServer m_server;
};

TEST_F(UpdaterTest, NoFeedAddressNoCheck)
{
    ConsoleCapture console;
    auto updater = makeUpdater(QStringLiteral("1.0"));
    EXPECT_EQ(check(*updater, false)->outcome, Updater::Outcome::NotConfigured);
    EXPECT_EQ(check(*updater, false)->outcome, Updater::Outcome::NotConfigured);
    EXPECT_TRUE(m_server.requests.isEmpty());
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    // A check that never reached a feed does not count as one, so no date is recorded.
    EXPECT_FALSE(updater->lastUpdateCheckDate().isValid());
    // Two background checks, one console line: the missing address is mentioned once and not again
    // on the second check.
    EXPECT_EQ(console.lines().size(), 1) << console.lines().join('\n').toStdString();

    // Asked by the user, it says why nothing happens.
    EXPECT_EQ(check(*updater, true)->outcome, Updater::Outcome::NotConfigured);
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests.first().messageText, QStringLiteral("Updates are not checked"));
}

TEST_F(UpdaterTest, ANewerVersionIsAnnouncedAndItsPageOpenedOnRequest)
{
    m_settings->setString(QStringLiteral("SUFeedURL"), m_server.url());
    // The newer item comes second, and 1.10 must beat 1.9 although it sorts lower as text, so
    // neither taking the first item nor comparing strings would pass. The items also differ in
    // form: the first gives its versions as elements, the second as attributes of its enclosure.
    // The short version, 1.10 and not 1100, is the one reported.
    m_server.body = appcast({
        "<title>1.9</title><sparkle:version>190</sparkle:version>"
        "<sparkle:shortVersionString>1.9</sparkle:shortVersionString>"
        "<link>https://example.invalid/1.9</link>"
        "<enclosure url=\"https://example.invalid/Tessarine-1.9.tar.gz\" length=\"1\"/>",
        "<title>1.10</title><link>https://example.invalid/1.10</link>"
        "<enclosure url=\"https://example.invalid/Tessarine-1.10.tar.gz\" sparkle:version=\"1100\" "
        "sparkle:shortVersionString=\"1.10\" length=\"1\"/>",
    });
    auto updater = makeUpdater(QStringLiteral("1.2"));
    // One second of slack allows for a check time kept in whole seconds: a check at 5.7 stored as
    // 5.0 is still later than 4.7.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // Answers are button positions, so 0 is "Open Web Page". It has to be queued before the check,
    // because the alert is shown while the check runs.
    m_alerts.queueAnswer(0);
    const std::optional<Updater::Result> result = check(*updater, false);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Updater::Outcome::UpdateAvailable);
    EXPECT_EQ(result->version, QStringLiteral("1.10"));
    EXPECT_EQ(result->page, QUrl(QStringLiteral("https://example.invalid/1.10")));
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests.first().messageText,
              QStringLiteral("A new version of Tessarine is available!"));
    EXPECT_TRUE(m_alerts.requests.first().informativeText.contains(QLatin1String("1.10")));
    EXPECT_EQ(m_alerts.requests.first().buttons, (QStringList{"Open Web Page", "Later"}));
    EXPECT_EQ(m_desktopApps.requests(), QStringList{"url https://example.invalid/1.10"});
    // Only the feed was fetched: nothing is downloaded.
    EXPECT_EQ(m_server.requests, QStringList{"GET /appcast.xml HTTP/1.1"});
    EXPECT_GE(updater->lastUpdateCheckDate(), before);
    // The date is also written to the settings, where a later updater can find it.
    EXPECT_EQ(m_settings->dateForKey(QStringLiteral("SULastCheckTime")),
              updater->lastUpdateCheckDate());

    // "Later" opens nothing.
    m_desktopApps.clearRequests();
    m_alerts.queueAnswer(1);
    EXPECT_EQ(check(*updater, false)->outcome, Updater::Outcome::UpdateAvailable);
    EXPECT_TRUE(m_desktopApps.requests().isEmpty());
}

TEST_F(UpdaterTest, UpToDateIsToldOnlyWhenAsked)
{
    m_settings->setString(QStringLiteral("SUFeedURL"), m_server.url());
    // The feed says 2.0 and the program is 2.0.0; missing parts count as zero, so the two are
    // equal and there is no update.
    m_server.body = appcast({"<sparkle:version>2.0</sparkle:version>"
                             "<link>https://example.invalid/2.0</link>"});
    auto updater = makeUpdater(QStringLiteral("2.0.0"));
    EXPECT_EQ(check(*updater, false)->outcome, Updater::Outcome::UpToDate);
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    EXPECT_EQ(check(*updater, true)->outcome, Updater::Outcome::UpToDate);
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests.first().messageText, QStringLiteral("You’re up to date!"));
}

TEST_F(UpdaterTest, FailuresAreReportedAndNothingElseHappens)
{
    auto updater = makeUpdater(QStringLiteral("1.0"));
    // Each row must end as Failed: an HTTP error, a page that is not a feed, XML that breaks off
    // inside a version number, a sound feed without any version, and a body just over 3 MiB. The
    // broken XML shows that the 9 read so far must not be announced as an update.
    const struct {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        {"not found", 404, "missing"},
        {"not a feed", 200, "<html><body>hello</body></html>"},
        {"broken XML", 200, "<rss><channel><item><sparkle:version>9"},
        {"no versions", 200, appcast({"<title>x</title>"})},
        {"too large", 200, appcast({QByteArray(3 * 1024 * 1024, 'x')})},
    };
    m_settings->setString(QStringLiteral("SUFeedURL"), m_server.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.status = c.status;
        m_server.body = c.body;
        // Alerts from the previous case are dropped, so the count of one below belongs to this
        // case.
        m_alerts.requests.clear();
        // A new capture for each case, read before the user's check, so the single line belongs to
        // the background check. That check reports to the console and shows no alert.
        ConsoleCapture console;
        EXPECT_EQ(check(*updater, false)->outcome, Updater::Outcome::Failed);
        EXPECT_TRUE(m_alerts.requests.isEmpty());
        EXPECT_EQ(console.lines().size(), 1);
        EXPECT_EQ(check(*updater, true)->outcome, Updater::Outcome::Failed);
        ASSERT_EQ(m_alerts.requests.size(), 1);
        EXPECT_EQ(m_alerts.requests.first().messageText, QStringLiteral("Update Error!"));
    }
    EXPECT_TRUE(m_desktopApps.requests().isEmpty());

    // Only web addresses are fetched.
    m_server.requests.clear();
    // The server is still running, but the address now names a local file; the check has to fail
    // without a request.
    m_settings->setString(QStringLiteral("SUFeedURL"), QStringLiteral("file:///etc/passwd"));
    const std::optional<Updater::Result> local = check(*updater, false);
    EXPECT_EQ(local->outcome, Updater::Outcome::Failed);
    EXPECT_TRUE(m_server.requests.isEmpty());
}

TEST_F(UpdaterTest, PagesThatAreNotWebAddressesAreNotOffered)
{
    m_settings->setString(QStringLiteral("SUFeedURL"), m_server.url());
    // The item's link is no web address: the channel's link stands in.
    m_server.body =
        appcast({"<sparkle:version>5</sparkle:version><link>javascript:alert(1)</link>"});
    auto updater = makeUpdater(QStringLiteral("1.0"));
    std::optional<Updater::Result> result = check(*updater, false);
    EXPECT_EQ(result->outcome, Updater::Outcome::UpdateAvailable);
    EXPECT_EQ(result->page, QUrl(QStringLiteral("https://channel.example/")));
    // No answer was queued for this alert, and the page is still expected to open.
    EXPECT_EQ(m_desktopApps.requests(), QStringList{"url https://channel.example/"});
    m_desktopApps.clearRequests();

    // Without any web address, the alert offers no page to open.
    m_server.body = "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                    "<channel><link>file:///etc/passwd</link><item>"
                    "<sparkle:version>5</sparkle:version><link>javascript:alert(1)</link>"
                    "<sparkle:releaseNotesLink>ftp://notes/</sparkle:releaseNotesLink>"
                    "</item></channel></rss>";
    m_alerts.requests.clear();
    result = check(*updater, false);
    EXPECT_EQ(result->outcome, Updater::Outcome::UpdateAvailable);
    EXPECT_TRUE(result->page.isEmpty());
    ASSERT_EQ(m_alerts.requests.size(), 1);
    // With no page there is nothing to choose between, so the alert names no buttons of its own.
    EXPECT_TRUE(m_alerts.requests.first().buttons.isEmpty());
    EXPECT_TRUE(m_desktopApps.requests().isEmpty());
}

TEST_F(UpdaterTest, OneCheckAtATime)
{
    m_settings->setString(QStringLiteral("SUFeedURL"), m_server.url());
    // Without a reply the first check stays under way, so the two calls that follow it meet a busy
    // updater.
    m_server.stalled = true;
    auto updater = makeUpdater(QStringLiteral("1.0"));
    updater->checkForUpdatesInBackground();
    updater->checkForUpdatesInBackground();
    updater->checkForUpdates();
    // Waits for the first request to arrive, then lets the event loop run a little longer with a
    // condition that is never true, so that a wrongly sent second request would have time to show
    // up in the count.
    EXPECT_TRUE(waitFor([&] { return !m_server.requests.isEmpty(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(updater->isChecking());
}

TEST_F(UpdaterTest, SettingsLiveInTheSettingsStore)
{
    auto updater = makeUpdater(QStringLiteral("1.0"));
    // The defaults with nothing stored: one day, 24 * 60 * 60 seconds, and no automatic checks.
    // The 604800 set below is seven days.
    EXPECT_EQ(updater->updateCheckInterval(), 86400.0);
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    updater->setUpdateCheckInterval(604800);
    updater->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(m_settings->doubleForKey(QStringLiteral("SUScheduledCheckInterval")), 604800.0);
    EXPECT_TRUE(m_settings->boolForKey(QStringLiteral("SUEnableAutomaticChecks")));
    // A new updater on the same settings must report the changed values, which it can only have
    // from the store.
    auto again = makeUpdater(QStringLiteral("1.0"));
    EXPECT_EQ(again->updateCheckInterval(), 604800.0);
    EXPECT_TRUE(again->automaticallyChecksForUpdates());
}

TEST(FeedUpdater, ComparesVersions)
{
    // The order must be exactly 1, 0 or -1. Parts compare as numbers, so 1.10 is above 1.9 and 10
    // above 9.9.9; missing parts are zero, so 2.0 equals 2 and an empty version equals 0. A suffix
    // such as -beta ranks below the plain version, and two suffixes are compared with each other.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.10", "1.9", 1},  {"1.9", "1.10", -1},    {"2.0", "2", 0},
        {"2.0.1", "2.0", 1}, {"2.0", "2.0-beta", 1}, {"2.0-beta", "2.0-alpha", 1},
        {"10", "9.9.9", 1},  {"0.1.0", "0.1.0", 0},  {"", "0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeedUpdater::compareVersions(QLatin1String(c.a), QLatin1String(c.b)), c.order)
            << c.a << " vs " << c.b;
}

// The stand-in the application's own tests use behaves as the interface says.
TEST(FakeUpdater, ReportsThroughTheInterface)
{
    FakeUpdater fake;
    // The calls go through the base class, as the application makes them, while the fake's own
    // members are used to finish the check and count it.
    Updater& updater = fake;
    std::optional<Updater::Outcome> seen;
    QObject::connect(&updater, &Updater::checkFinished,
                     [&](const Updater::Result& result) { seen = result.outcome; });
    updater.checkForUpdatesInBackground();
    updater.setUpdateCheckInterval(604800);
    // The result is delivered by this call and not by the check itself, so a test decides when a
    // check ends.
    fake.finishWith(Updater::Result{Updater::Outcome::UpToDate, {}, {}, {}});
    EXPECT_EQ(fake.backgroundChecks, 1);
    EXPECT_EQ(updater.updateCheckInterval(), 604800.0);
    EXPECT_EQ(seen, Updater::Outcome::UpToDate);
}

} // namespace
