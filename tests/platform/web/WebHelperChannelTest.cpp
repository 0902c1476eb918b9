// The channel between the program and its web helper: JSON messages one a
// line, and a channel that closes (one console line) on anything else.

#include "ConsoleCapture.h"
#include "Tools.h"

#include "platform/web/WebHelperChannel.h"

#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A connected pair: the channel on the server's side, a raw socket on the
// other.
struct ChannelPair {
    ChannelPair()
    {
        // The socket lies in the pair's own temporary folder, so pairs made one after another
        // don't meet.
        EXPECT_TRUE(server.listen(folder.filePath(QStringLiteral("channel"))));
        raw.connectToServer(server.fullServerName());
        EXPECT_TRUE(raw.waitForConnected(5000));
        // The server takes up the connection in the event loop; without this wait
        // nextPendingConnection() could return null.
        EXPECT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
        channel = std::make_unique<WebHelperChannel>(server.nextPendingConnection());
        // The handlers hold this object's address, so a pair has to stay where it was built.
        QObject::connect(channel.get(), &WebHelperChannel::received,
                         [this](const QString& name, const QJsonObject& fields) {
                             received.append({name, fields});
                         });
        QObject::connect(channel.get(), &WebHelperChannel::closed, [this] { ++closed; });
    }

    QTemporaryDir folder;
    QLocalServer server;
    QLocalSocket raw;
    // The server is the parent of the socket it hands out. Declared after the server, the channel
    // is destroyed before it.
    std::unique_ptr<WebHelperChannel> channel;
    QList<std::pair<QString, QJsonObject>> received;
    int closed = 0;
};

} // namespace

TEST(WebHelperChannel, CarriesMessagesBothWaysOneALine)
{
    ChannelPair pair;
    pair.raw.write(R"({"message":"pageLoaded","page":3,"ok":true})"
                   "\n"
                   R"({"message":"chatVisible","visible":false})"
                   "\n");
    ASSERT_TRUE(waitFor([&] { return pair.received.size() == 2; }));
    EXPECT_EQ(pair.received[0].first, QStringLiteral("pageLoaded"));
    // The name has been taken out: "message" is not among the fields.
    EXPECT_EQ(pair.received[0].second, (QJsonObject{{"page", 3}, {"ok", true}}));
    EXPECT_EQ(pair.received[1].first, QStringLiteral("chatVisible"));

    pair.channel->send(QStringLiteral("openPage"), {{"page", 4}, {"location", "a\nb"}});
    ASSERT_TRUE(waitFor([&] { return pair.raw.canReadLine(); }));
    // QJsonObject keeps its keys sorted, so "location" comes before "message" whatever the order
    // given. The line feed inside the value is written as a backslash and an n, which keeps the
    // message on one line.
    EXPECT_EQ(pair.raw.readLine(), QByteArray(R"({"location":"a\nb","message":"openPage","page":4})"
                                              "\n"));
    EXPECT_TRUE(pair.channel->isOpen());
    EXPECT_EQ(pair.closed, 0);
}

TEST(WebHelperChannel, WhatIsNoMessageClosesTheChannelWithOneConsoleLine)
{
    // In turn: no JSON, an array instead of an object, no name, an empty name, and more than
    // kMaxLineBytes without a line end.
    const QByteArray cases[] = {
        "not JSON at all\n",
        "[\"openPage\", 1]\n",
        "{\"page\": 1}\n",
        "{\"message\": \"\"}\n",
        QByteArray(WebHelperChannel::kMaxLineBytes + 100, 'x'),
    };
    for (const QByteArray& input : cases) {
        SCOPED_TRACE(input.left(40).toStdString());
        ChannelPair pair;
        // Made after the pair, so it counts what the bad input causes and nothing from the setup.
        ConsoleCapture console;
        pair.raw.write(input);
        // A message after it is never taken.
        pair.raw.write("{\"message\":\"closePage\",\"page\":1}\n");
        ASSERT_TRUE(waitFor([&] { return pair.closed == 1; }));
        EXPECT_TRUE(pair.received.isEmpty());
        EXPECT_FALSE(pair.channel->isOpen());
        ASSERT_EQ(console.lines().size(), 1) << console.lines().join('\n').toStdString();
        EXPECT_TRUE(console.lines().first().startsWith("The web helper's channel closed"));
        // Closing the channel also ends the connection, so the other side notices.
        EXPECT_TRUE(waitFor([&] { return pair.raw.state() == QLocalSocket::UnconnectedState; }));
    }
}

// The closed signal comes once. Sending or closing after it is allowed and does not bring a second
// one.
TEST(WebHelperChannel, TheOtherEndGoingClosesItOnce)
{
    ChannelPair pair;
    pair.raw.disconnectFromServer();
    ASSERT_TRUE(waitFor([&] { return pair.closed == 1; }));
    pair.channel->send(QStringLiteral("openPage"), {});
    pair.channel->close();
    // Gives a second signal time to arrive before the count is checked.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(pair.closed, 1);
}
