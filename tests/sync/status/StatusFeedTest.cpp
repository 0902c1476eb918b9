// The status feed's document: the plain and the wrapped body, the required
// keys and their types, the order of events, and which event of a service
// is its issue.

#include "sync/status/StatusProvider.h"
#include "sync/status/StatusResponse.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The "json" delimiter is needed because the text "(a bit)" is followed by a quote, which would
// end a plain raw string. Those parentheses also test the unwrapping, the end date 500.4 tests a
// fractional number, and "extra" and "drpost" are keys that decoding must tolerate.
const QByteArray kFeed = R"json({"services":[
  {"serviceName":"App Store","redirectUrl":"https://example.org/store","events":[]},
  {"serviceName":"Mail","events":[
     {"epochStartDate":100,"epochEndDate":1000,"message":"slow (a bit)","eventStatus":"resolved"},
     {"epochStartDate":200,"epochEndDate":500.4,"message":"down","eventStatus":"completed"}],
   "extra":{"ignored":true}}],
 "drpost":"ignored"})json";

// Makes an event that ends at the given number of milliseconds, or one still open when there is
// none. The status text is "ongoing" in both cases, so a test built on it shows that the end date
// decides and not the text.
Service::Event event(std::optional<qint64> end, const QString& message)
{
    Service::Event made;
    if (end)
        made.epochEndDate = QDateTime::fromMSecsSinceEpoch(*end, Qt::UTC);
    made.message = message;
    made.eventStatus = QStringLiteral("ongoing");
    return made;
}

TEST(StatusFeedTest, APlainAndAWrappedBodyDecodeToTheSameRecords)
{
    const StatusResponse::Decoded plain = StatusResponse::decode(kFeed);
    ASSERT_TRUE(plain.response) << plain.error.toStdString();
    const StatusResponse& feed = *plain.response;
    ASSERT_EQ(feed.services.size(), 2);
    EXPECT_EQ(feed.services[0].serviceName, "App Store");
    EXPECT_EQ(feed.services[0].redirectUrl, QUrl("https://example.org/store"));
    EXPECT_TRUE(feed.services[0].events.isEmpty());
    // A missing address is allowed and stays unset; an empty one is an error, as the test of bad
    // documents shows.
    EXPECT_FALSE(feed.services[1].redirectUrl.has_value());
    ASSERT_EQ(feed.services[1].events.size(), 2);
    EXPECT_EQ(feed.services[1].events[0].epochEndDate->toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(feed.services[1].events[1].epochStartDate->toMSecsSinceEpoch(), 200);
    EXPECT_EQ(feed.services[1].events[0].message, "slow (a bit)");

    // Any callback name, a line break at the end, a byte-order mark, white
    // space before a plain object: the same document.
    const QByteArray bodies[] = {
        "jsonCallback(" + kFeed + ");",
        "cb(" + kFeed + ");\n",
        "window.statusFeed_2 (" + kFeed + ")",
        "\xEF\xBB\xBF" + kFeed,
        " \n" + kFeed,
    };
    for (const QByteArray& body : bodies) {
        const StatusResponse::Decoded decoded = StatusResponse::decode(body);
        // Only the first 30 bytes are printed, enough to recognise the wrapper.
        ASSERT_TRUE(decoded.response) << body.left(30).toStdString() << decoded.error.toStdString();
        EXPECT_EQ(*decoded.response, feed) << body.left(30).toStdString();
        // Equal documents must have equal hashes, or a hashed container would keep both.
        EXPECT_EQ(qHash(*decoded.response), qHash(feed));
    }
    // Written back and read again: equal.
    EXPECT_EQ(*StatusResponse::decode(feed.toJson()).response, feed);
}

TEST(StatusFeedTest, TheUnwrapTakesWhatLiesBetweenTheFirstAndTheLastParenthesis)
{
    // A body whose first character after white space is a brace is not cut, so {"m":"(x)"} keeps
    // its parentheses. In a wrapped body the last closing parenthesis counts, not the first, so
    // "(x)" inside a message survives. In ")(" the closing one comes before the opening one;
    // nothing lies between them and the body is returned as it was.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"jsonCallback({\"a\":1});", "{\"a\":1}"},
        {"f({\"m\":\"(x)\"});", "{\"m\":\"(x)\"}"},
        {"{\"m\":\"(x)\"}", "{\"m\":\"(x)\"}"},
        {"  {\"a\":1}", "{\"a\":1}"},
        {"x({})", "{}"},
        {"no parenthesis", "no parenthesis"},
        {")(", ")("},
        {"", ""},
    };
    for (const auto& [body, json] : cases)
        EXPECT_EQ(unwrapFeedBody(body), json) << body.toStdString();
}

TEST(StatusFeedTest, MissingOrMistypedKeysFailTheWholeDocument)
{
    // Decoding is all or nothing. Numbers and strings are not converted into each other: the name
    // 7 and the end date "1000" both fail. One bad event in the second service also rejects the
    // valid first service, so a caller never gets half a document.
    const char* bad[] = {
        R"({})",
        R"({"services":null})",
        R"({"services":{}})",
        R"({"services":[{"events":[]}]})",
        R"({"services":[{"serviceName":"A"}]})",
        R"({"services":[{"serviceName":7,"events":[]}]})",
        R"({"services":[{"serviceName":"A","events":[{"eventStatus":"x"}]}]})",
        R"({"services":[{"serviceName":"A","events":[{"message":"m"}]}]})",
        R"({"services":[{"serviceName":"A","events":[{"message":"m","eventStatus":"x","epochEndDate":"1000"}]}]})",
        R"({"services":[{"serviceName":"A","redirectUrl":"","events":[]}]})",
        R"({"services":[{"serviceName":"A","redirectUrl":"http://[::1","events":[]}]})",
        R"({"services":[{"serviceName":"A","events":[]},{"serviceName":"B","events":[7]}]})",
        "jsonCallback(not json);",
        "[1,2]",
        "",
    };
    for (const char* body : bad) {
        const StatusResponse::Decoded decoded = StatusResponse::decode(body);
        EXPECT_FALSE(decoded.response) << body;
        // A failure has to bring a text with it, whatever its kind, the empty body included.
        EXPECT_FALSE(decoded.error.isEmpty()) << body;
    }
}

TEST(StatusFeedTest, ANullOrMissingEndDateIsAnOpenEventThatSortsFirst)
{
    // The open events stand second and fourth in the feed, one with a null end date and one
    // without the key, so the result shows that both forms mean the same.
    const StatusResponse::Decoded decoded = StatusResponse::decode(R"({"services":[
        {"serviceName":"A","events":[
          {"epochEndDate":1000,"message":"late","eventStatus":"resolved"},
          {"epochEndDate":null,"message":"open1","eventStatus":"ongoing"},
          {"epochEndDate":500,"message":"early","eventStatus":"resolved"},
          {"message":"open2","eventStatus":"ongoing"}]}]})");
    ASSERT_TRUE(decoded.response) << decoded.error.toStdString();
    QStringList order;
    for (const Service::Event& sorted : decoded.response->services[0].sortedEvents())
        order << sorted.message;
    // open1 stays before open2 because neither sorts before the other and ties keep their feed
    // order. The ended ones follow by date: 500, then 1000.
    EXPECT_EQ(order, (QStringList{"open1", "open2", "early", "late"}));
    EXPECT_TRUE(eventLessThan(event(std::nullopt, "a"), event(1, "b")));
    // Two open events are equivalent, as are two with the same end. The comparison has to answer
    // false for equals in both directions, because the standard sorting algorithms require a
    // strict order.
    EXPECT_FALSE(eventLessThan(event(std::nullopt, "a"), event(std::nullopt, "b")));
    EXPECT_FALSE(eventLessThan(event(5, "a"), event(5, "b")));
}

TEST(StatusFeedTest, AServiceWithAnIncidentStillGoingOnIsAnActiveIssue)
{
    // issue is the message of the event expected to stand for the service, unset when it has no
    // events; active says whether that event is still going on.
    struct Case {
        const char* name;
        QList<Service::Event> events;
        std::optional<QString> issue;
        bool active;
    };
    // An open event wins over an ended one wherever it stands in the feed. Among several open ones
    // the last is taken. Among ended ones the latest end counts, so 900 wins over 100 although it
    // comes first, and equal ends go to the later entry.
    const Case cases[] = {
        {"no events", {}, std::nullopt, false},
        {"ongoing after an ended one",
         {event(100, "ended"), event(std::nullopt, "now")},
         "now",
         true},
        {"ongoing before an ended one",
         {event(std::nullopt, "now"), event(100, "ended")},
         "now",
         true},
        {"all ongoing: the last", {event(std::nullopt, "a"), event(std::nullopt, "b")}, "b", true},
        {"all ended: the latest end", {event(900, "late"), event(100, "early")}, "late", false},
        {"equal ends: the last in feed order", {event(5, "x"), event(5, "y")}, "y", false},
    };
    for (const Case& c : cases) {
        Service service{QStringLiteral("S"), std::nullopt, c.events};
        const std::optional<Service::Event> latest = StatusProvider::latestEvent(service);
        ASSERT_EQ(latest.has_value(), c.issue.has_value()) << c.name;
        // Without events there is nothing more to compare.
        if (!latest)
            continue;
        EXPECT_EQ(latest->message, *c.issue) << c.name;
        EXPECT_EQ(StatusProvider::isActive(*latest), c.active) << c.name;
        StatusResponse document{{service}};
        // issues() takes a test as its argument and applies it to the one event that stands for
        // each service, so this document gives one issue or none.
        EXPECT_EQ(StatusProvider::issues(document, &StatusProvider::isActive).size(),
                  c.active ? 1 : 0)
            << c.name;
    }
}

TEST(StatusFeedTest, EqualDocumentsHashAlikeAndAnyFieldTellsThemApart)
{
    const StatusResponse base = *StatusResponse::decode(kFeed).response;
    // Collects the hashes of the base and its three variants; a set drops duplicates, so the final
    // size of 4 means that no two collided.
    QSet<size_t> hashes{qHash(base)};
    StatusResponse changed = base;
    changed.services[0].redirectUrl.reset();
    EXPECT_NE(changed, base);
    hashes << qHash(changed);
    // Starting again from the base keeps each variant different in one field only, so a field left
    // out of the comparison or the hash can't hide behind another.
    changed = base;
    changed.services[1].events[1].epochStartDate.reset();
    EXPECT_NE(changed, base);
    hashes << qHash(changed);
    changed = base;
    changed.services[1].events[0].eventStatus = QStringLiteral("x");
    EXPECT_NE(changed, base);
    hashes << qHash(changed);
    EXPECT_EQ(hashes.size(), 4);
}

} // namespace
