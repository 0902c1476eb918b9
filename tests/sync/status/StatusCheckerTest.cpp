// The status checker against a loopback feed (the "_" time stamp, four
// attempts then one line in the system log, a check dropped by the next
// one, the timer) and the provider over two checkers.

#include "sync/status/StatusChecker.h"
#include "sync/status/StatusProvider.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeSystemLog.h"

#include "LoopbackHttpServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Push has an ended incident followed by one without an end date, so its issue is "now"; Sign In
// has just an ended one, so its issue is "done". The provider test rests on this split: "old" must
// not turn up anywhere, because a service contributes one event.
const QByteArray kDeveloperFeed = R"({"services":[
  {"serviceName":"Push","events":[{"epochEndDate":10,"message":"old","eventStatus":"resolved"},
                                 {"message":"now","eventStatus":"ongoing"}]},
  {"serviceName":"Sign In","events":[{"epochEndDate":20,"message":"done","eventStatus":"resolved"}]}]})";
// Maps has no events at all, so this feed gives two services but a single issue, "mail down".
const QByteArray kConsumerFeed = R"({"services":[
  {"serviceName":"Mail","events":[{"message":"mail down","eventStatus":"ongoing"}]},
  {"serviceName":"Maps","events":[]}]})";

// Answers with status 200 and the body as it stands. A non-zero delayMs holds the answer back,
// which leaves time to start another check or destroy the checker while the request is still in
// flight.
LoopbackHttpServer::Response feed(const QByteArray& body, int delayMs = 0)
{
    return {200, "application/javascript", body, {}, delayMs, false, false};
}

class StatusCheckerTest : public ::testing::Test {
protected:
    // Matches by prefix because each address ends in a time stamp that a test can't predict.
    // Passing "/dev.js?_=" therefore also proves that the stamp is there and comes first in the
    // query.
    int requestsFor(const QString& path) const
    {
        int count = 0;
        for (const QString& request : server.requests)
            count += request.startsWith(path) ? 1 : 0;
        return count;
    }

    // Must stay above settings, whose initializer asks it for a path: members are initialized in
    // the order they are declared.
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.plist"))};
    LoopbackHttpServer server;
    FakeSystemLog log;
};

TEST_F(StatusCheckerTest, TheTimeStampComesAfterTheQueryTheEndpointHas)
{
    // This address already has a query, so the stamp has to be joined with "&"; the bare address
    // further down gets the stamp as its whole query.
    const QUrl withQuery("https://host.example/data/feed.js?callback=jsonCallback");
    const QUrl address = StatusChecker::requestURL(withQuery, 1700000000.25);
    EXPECT_EQ(address.query(), "callback=jsonCallback&_=1700000000.25");
    EXPECT_EQ(address.path(), "/data/feed.js");
    EXPECT_EQ(StatusChecker::requestURL(QUrl("https://host.example/f.js"), 12.5).query(), "_=12.5");
    // Shortest text that reads back as the same number.
    const double now = 1734220800.123456;
    // Six significant digits, a common default for printing a double, would give 1.73422e+09 here
    // and fail the exact comparison below.
    const QString stamp =
        QUrlQuery(StatusChecker::requestURL(withQuery, now)).queryItemValue(QStringLiteral("_"));
    EXPECT_EQ(stamp.toDouble(), now);
    // An empty address stays empty instead of turning into a bare "?_=1", so it can still be
    // recognised as no address.
    EXPECT_EQ(StatusChecker::requestURL(QUrl(), 1.0), QUrl());
}

TEST_F(StatusCheckerTest, AFeedIsFetchedFreshDecodedAndLogged)
{
    server.serve(QStringLiteral("/dev.js"), feed("jsonCallback(" + kDeveloperFeed + ");"));
    QUrl endpoint = server.url(QStringLiteral("/dev.js"));
    endpoint.setQuery(QStringLiteral("callback=jsonCallback"));
    // The constructor starts the first check by itself; nothing here calls check(). Without an
    // interval no timer repeats it, which is why exactly one request is expected below.
    StatusChecker checker(endpoint, std::nullopt, &log);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.currentStatus().has_value(); }, 10000));
    EXPECT_EQ(checker.currentStatus()->services.size(), 2);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].startsWith("/dev.js?callback=jsonCallback&_="))
        << server.requests[0].toStdString();
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("debug StatusChecker: check()"));
    // The line is logged even though no interval was given, so it shows that the method was
    // called, not that a timer runs.
    EXPECT_TRUE(lines.contains("debug StatusChecker: startAutoCheckTimer()"));
    ASSERT_EQ(lines.filter("Finished loading").size(), 1);
    // The logged address includes the query with its stamp, so a line in the log can be matched to
    // one particular request.
    EXPECT_TRUE(lines.filter("Finished loading").front().contains(server.requests[0]));
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_FALSE(checker.isChecking());
}

TEST_F(StatusCheckerTest, AFailingFeedIsTriedFourTimesThenLoggedOnceAndTheLastDocumentStays)
{
    server.serve(QStringLiteral("/feed.js"), feed(kConsumerFeed));
    StatusChecker checker(server.url(QStringLiteral("/feed.js")), std::nullopt, &log);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.currentStatus().has_value(); }, 10000));
    // A copy, taken while the feed still works, to compare with after each failure.
    const StatusResponse good = *checker.currentStatus();

    struct Case {
        const char* name;
        LoopbackHttpServer::Response response;
    };
    // Three ways to fail: the HTTP status, a body that is valid JSON but lacks the "events" key,
    // and a body with nothing in it. Each has to be retried like the others, so a decoding error
    // counts as a failed attempt just as a server error does.
    const Case cases[] = {
        {"error page", {500, "text/html", "<html>Internal error</html>", {}, 0, false, false}},
        {"missing key", feed(R"({"services":[{"serviceName":"X"}]})")},
        {"empty body", feed("")},
    };
    for (const Case& c : cases) {
        server.requests.clear();
        // The log keeps growing through the loop, so each case compares with the count it started
        // from.
        const int errorsBefore = int(log.errors().size());
        server.serve(QStringLiteral("/feed.js"), c.response);
        // Created after the first successful load, so any signal it counts comes from the failing
        // check.
        QSignalSpy changed(&checker, &StatusChecker::currentStatusChanged);
        checker.check();
        // This relies on check() setting isChecking() before it returns. If the flag went up
        // later, the wait would end at once and the request count below would be 0.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !checker.isChecking(); }, 10000)) << c.name;
        // The recorded requests were cleared at the top of the loop, so this counts the attempts
        // of one check: the first try and three more.
        EXPECT_EQ(server.requests.size(), StatusChecker::kAttempts) << c.name;
        // Every attempt asks for the same address.
        EXPECT_EQ(QSet<QString>(server.requests.begin(), server.requests.end()).size(), 1);
        const QStringList errors = log.errors();
        ASSERT_EQ(errors.size(), errorsBefore + 1) << c.name;
        // The comparison stops before the port, which differs from run to run.
        EXPECT_TRUE(errors.back().startsWith("StatusChecker: Error loading http://127.0.0.1:"))
            << errors.back().toStdString();
        // A failed check neither replaces the document nor announces a change, so a view keeps
        // showing the last good state.
        EXPECT_EQ(changed.count(), 0) << c.name;
        EXPECT_EQ(*checker.currentStatus(), good) << c.name;
    }
}

TEST_F(StatusCheckerTest, NobodyListeningIsAnErrorAfterFourAttempts)
{
    // Listening on port 0 lets the system pick a free port; closing the server again leaves a port
    // number where a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    StatusChecker checker(QUrl(QStringLiteral("http://127.0.0.1:%1/feed.js").arg(port)),
                          std::nullopt, &log);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.errors().isEmpty(); }, 10000));
    // The wait above ends at the first error line. This pause gives a second one the time to
    // appear before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(log.errors().size(), 1);
    EXPECT_FALSE(checker.currentStatus().has_value());
}

TEST_F(StatusCheckerTest, ASecondCheckDropsTheFirstAndAGoneCheckerHearsNothing)
{
    // The delay of 300 ms outlasts the 50 ms pause below: the constructor's request is due to be
    // answered at about 300 ms, the second check starts at about 50 ms and gets its own answer at
    // about 350 ms.
    server.serve(QStringLiteral("/slow.js"), feed(kConsumerFeed, 300));
    StatusChecker checker(server.url(QStringLiteral("/slow.js")), std::nullopt, &log);
    QSignalSpy changed(&checker, &StatusChecker::currentStatusChanged);
    QTest::qWait(50);
    checker.check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 10000));
    // Long enough for a late answer to the dropped check to arrive, so a count of 1 means that it
    // was ignored and not just that it was still on its way.
    QTest::qWait(500);
    EXPECT_EQ(changed.count(), 1);
    const QStringList finished = log.lines().filter("Finished loading");
    ASSERT_EQ(finished.size(), 1);
    // The last recorded request belongs to the second check, so this tells which of the two was
    // allowed to finish.
    EXPECT_TRUE(finished.front().endsWith(server.requests.back()))
        << finished.front().toStdString();

    // Held by pointer so that it can be destroyed in the middle of a request.
    auto gone =
        std::make_unique<StatusChecker>(server.url(QStringLiteral("/slow.js")), std::nullopt, &log);
    QTest::qWait(50);
    gone.reset();
    const int linesBefore = int(log.lines().size());
    // Twice the server's delay, so the answer has had time to come back. An unchanged log shows
    // that no completion ran for the destroyed checker.
    QTest::qWait(600);
    EXPECT_EQ(log.lines().size(), linesBefore);
}

TEST_F(StatusCheckerTest, TheTimerFollowsTheIntervalOnlyWhenRestarted)
{
    server.serve(QStringLiteral("/f.js"), feed(kConsumerFeed));
    StatusChecker none(server.url(QStringLiteral("/f.js")), std::nullopt, &log);
    // -1 stands for no running timer.
    EXPECT_EQ(none.timerInterval(), -1);

    StatusChecker checker(server.url(QStringLiteral("/f.js")), 300.0, &log);
    EXPECT_EQ(checker.timerInterval(), 300000);
    // Setting the interval only stores it; a running timer keeps its old period until
    // startAutoCheckTimer() is called. The interval is given in seconds and the timer counts
    // milliseconds, so 60.0 shows up as 60000 after the restart.
    checker.setAutoCheckInterval(60.0);
    EXPECT_EQ(checker.timerInterval(), 300000);
    checker.startAutoCheckTimer();
    EXPECT_EQ(checker.timerInterval(), 60000);
    checker.setAutoCheckInterval(std::nullopt);
    // Restarting without an interval stops the old timer rather than leaving it at 60000.
    checker.startAutoCheckTimer();
    EXPECT_EQ(checker.timerInterval(), -1);

    // Ticks fetch again.
    StatusChecker ticking(server.url(QStringLiteral("/tick.js")), 0.1, &log);
    server.serve(QStringLiteral("/tick.js"), feed(kConsumerFeed));
    // The check made at construction accounts for one request and a good answer needs no retry, so
    // reaching three takes ticks of the 0.1 s timer.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return requestsFor(QStringLiteral("/tick.js")) >= 3; }, 10000));
}

TEST_F(StatusCheckerTest, TheProviderFollowsBothFeedsDeveloperFirst)
{
    server.serve(QStringLiteral("/dev.js"),
                 {404, "text/html", "<html>gone</html>", {}, 0, false, false});
    server.serve(QStringLiteral("/consumer.js"), feed(kConsumerFeed));
    // Both addresses are stored before the provider exists because it begins loading as soon as it
    // is constructed.
    settings.setString(DefaultsKey::SBDeveloperFeedURL,
                       server.url(QStringLiteral("/dev.js")).toString());
    settings.setString(DefaultsKey::SBConsumerFeedURL,
                       server.url(QStringLiteral("/consumer.js")).toString());
    StatusProvider provider(settings, &log);
    EXPECT_TRUE(provider.isPerformingInitialLoad());
    EXPECT_TRUE(provider.developerServices().isEmpty());
    EXPECT_TRUE(provider.activeIssues().isEmpty());
    EXPECT_EQ(provider.developerChecker()->timerInterval(), 300000);
    EXPECT_EQ(provider.consumerChecker()->timerInterval(), 300000);

    // Only the consumer feed answers.
    QSignalSpy loaded(&provider, &StatusProvider::isPerformingInitialLoadChanged);
    // The initial load ends although the developer feed delivers nothing, so one broken feed can't
    // keep the provider loading forever.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isPerformingInitialLoad(); }, 10000));
    ASSERT_FALSE(server.requests.isEmpty());
    // Both feeds were asked for, each with its time stamp.
    EXPECT_GE(requestsFor(QStringLiteral("/dev.js?_=")), 1);
    EXPECT_GE(requestsFor(QStringLiteral("/consumer.js?_=")), 1);
    EXPECT_EQ(loaded.count(), 1);
    // Services count even when they have no events, as Maps does; issues don't, so two services
    // give one active issue.
    EXPECT_EQ(provider.consumerServices().size(), 2);
    EXPECT_TRUE(provider.developerServices().isEmpty());
    ASSERT_EQ(provider.activeIssues().size(), 1);
    EXPECT_EQ(provider.activeIssues()[0].message, "mail down");
    EXPECT_TRUE(provider.resolvedIssues().isEmpty());

    // The developer feed comes back: its ongoing incident is active even
    // though an older one ended; the other service's ended one is resolved.
    server.serve(QStringLiteral("/dev.js"), feed("jsonCallback(" + kDeveloperFeed + ");"));
    // Asks this checker directly, since its next tick is 300 s away.
    provider.developerChecker()->check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.developerServices().isEmpty(); }, 10000));
    QStringList active;
    for (const Service::Event& issue : provider.activeIssues())
        active << issue.message;
    // The order is part of the check: developer issues come before consumer issues, whichever feed
    // was loaded first.
    EXPECT_EQ(active, (QStringList{"now", "mail down"}));
    ASSERT_EQ(provider.resolvedIssues().size(), 1);
    EXPECT_EQ(provider.resolvedIssues()[0].message, "done");

    // Both documents are dropped at once, before any new answer arrives, so the expectations below
    // must run before the event loop does.
    provider.refresh();
    EXPECT_TRUE(provider.isPerformingInitialLoad());
    EXPECT_TRUE(provider.developerServices().isEmpty());
    EXPECT_TRUE(provider.consumerServices().isEmpty());
    EXPECT_TRUE(provider.activeIssues().isEmpty());
    EXPECT_TRUE(provider.resolvedIssues().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isPerformingInitialLoad(); }, 10000));
}

TEST_F(StatusCheckerTest, FeedAddressesFallBackToTheDefaultsUnlessTheSettingIsAnAddress)
{
    const QUrl fallback = StatusProvider::defaultDeveloperFeed();
    EXPECT_EQ(fallback.toString(), "https://www.apple.com/support/systemstatus/data/developer/"
                                   "system_status_en_US.js?callback=jsonCallback");
    // Unlike the developer address, this one names no callback.
    EXPECT_EQ(StatusProvider::defaultConsumerFeed().query(), QString());
    // An unset value, blanks and text without a scheme all give the fallback that was passed in; a
    // full address replaces it unchanged.
    const std::pair<QString, QUrl> cases[] = {
        {QString(), fallback},
        {QStringLiteral("   "), fallback},
        {QStringLiteral("not an address"), fallback},
        {QStringLiteral("https://status.example/feed.js"), QUrl("https://status.example/feed.js")},
    };
    for (const auto& [setting, expected] : cases) {
        settings.setString(DefaultsKey::SBDeveloperFeedURL, setting);
        EXPECT_EQ(StatusProvider::feedAddress(settings, DefaultsKey::SBDeveloperFeedURL, fallback),
                  expected)
            << setting.toStdString();
    }
}

} // namespace
