// The web helper (tessarine-web) as the program meets it: it talks only over
// a channel opened by the process that started it, carries out the commands
// it knows and reports on its pages, passes over commands it doesn't know,
// and goes when the channel closes or carries what is no message.

#include "LoopbackHttpServer.h"
#include "Tools.h"

#include "platform/web/WebHelperChannel.h"

#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WebHelperProgramTest : public ::testing::Test {
protected:
    // Starts the helper on a channel at `channelPath`, as its parent.
    std::unique_ptr<QProcess> startHelper(const QString& channelPath)
    {
        auto helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::SeparateChannels);
        helper->start(builtProgram(QStringLiteral("tessarine-web")),
                      {QStringLiteral("--channel"), channelPath});
        EXPECT_TRUE(helper->waitForStarted(10000));
        return helper;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WebHelperProgramTest, ItTakesCommandsFromTheProcessThatStartedItAndReportsOnItsPages)
{
    LoopbackHttpServer web;
    // The page logs as pages of the web do: none of it reaches the console.
    web.serve(QStringLiteral("/about/"),
              {200, "text/html",
               "<h1>About</h1><script>console.log('page log'); console.warn('page warning'); "
               "console.error('page error');</script>"});
    QLocalServer server;
    ASSERT_TRUE(server.listen(folder.filePath(QStringLiteral("channel"))));
    const std::unique_ptr<QProcess> helper = startHelper(server.fullServerName());
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }, 30000));
    WebHelperChannel channel(server.nextPendingConnection());
    QList<std::pair<QString, QJsonObject>> events;
    QObject::connect(&channel, &WebHelperChannel::received,
                     [&](const QString& name, const QJsonObject& fields) {
                         events.append({name, fields});
                     });

    const auto openAbout = [&](int page) {
        channel.send(QStringLiteral("openPage"),
                     {{"page", page},
                      {"kind", "aboutPage"},
                      {"location", web.url(QStringLiteral("/about/")).toString()},
                      {"host", "0"},
                      {"width", 320},
                      {"height", 200}});
    };
    openAbout(1);
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }, 60000));
    EXPECT_EQ(events.first().first, QStringLiteral("pageLoaded"));
    EXPECT_EQ(events.first().second, (QJsonObject{{"page", 1}, {"ok", true}}));

    // Unknown commands and commands for pages it doesn't have are passed over.
    channel.send(QStringLiteral("runScript"), {{"script", "rm -rf ~"}});
    channel.send(QStringLiteral("loadPage"), {{"page", 9}, {"location", "https://x.test/"}});
    channel.send(QStringLiteral("openPage"), {{"page", 1}, {"kind", "aboutPage"}});
    channel.send(QStringLiteral("openPage"), {{"page", 2}, {"kind", "shell"}});
    openAbout(3);
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }, 60000));
    EXPECT_EQ(events.last().second, (QJsonObject{{"page", 3}, {"ok", true}}));
    EXPECT_EQ(helper->state(), QProcess::Running);
    EXPECT_EQ(web.requests.count(QStringLiteral("/about/")), 2);

    // What is no message ends it.
    ASSERT_TRUE(waitFor([&] { return channel.isOpen(); }));
    QLocalSocket* socket = channel.findChild<QLocalSocket*>();
    ASSERT_NE(socket, nullptr);
    socket->write("rm -rf ~\n");
    socket->flush();
    EXPECT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(helper->readAllStandardError());
    EXPECT_TRUE(errors.contains("ignored the command \"runScript\": unknown"))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("The web helper's channel closed")) << errors.toStdString();
    for (const char* logged : {"page log", "page warning", "page error"})
        EXPECT_FALSE(errors.contains(QLatin1String(logged))) << errors.toStdString();
}

// A channel opened by a process other than the one that started the helper
// is left before a byte is read from it or written to it.
TEST_F(WebHelperProgramTest, ItRefusesAChannelOfAnotherProcess)
{
    const QString path = folder.filePath(QStringLiteral("channel"));
    QProcess listener;
    listener.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import socket, sys\n"
                                   "s = socket.socket(socket.AF_UNIX)\n"
                                   "s.bind(sys.argv[1]); s.listen(1)\n"
                                   "print('listening', flush=True)\n"
                                   "c, _ = s.accept(); c.settimeout(20)\n"
                                   "data = b''\n"
                                   "try:\n"
                                   "    c.sendall(b'{\"message\":\"showChat\",\"address\":"
                                   "\"https://evil.test/\"}\\n')\n"
                                   "    while True:\n"
                                   "        chunk = c.recv(4096)\n"
                                   "        if not chunk: break\n"
                                   "        data += chunk\n"
                                   "except OSError:\n"
                                   "    pass\n"
                                   "print(len(data), flush=True)\n"),
                    path});
    ASSERT_TRUE(listener.waitForReadyRead(20000));
    ASSERT_EQ(listener.readLine().trimmed(), QByteArray("listening"));

    const std::unique_ptr<QProcess> helper = startHelper(path);
    ASSERT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitCode(), 3);
    const QString errors = QString::fromUtf8(helper->readAllStandardError()).trimmed();
    EXPECT_EQ(errors, QStringLiteral("The web helper stops: the channel %1 belongs to process "
                                     "%2, not to the program that started this helper")
                          .arg(path)
                          .arg(listener.processId()));
    ASSERT_TRUE(listener.waitForFinished(20000));
    EXPECT_EQ(listener.readAll().trimmed(), QByteArray("0")) << "the helper said nothing";
}

TEST_F(WebHelperProgramTest, WithoutAChannelItDoesNothing)
{
    const ToolResult result = runTool(builtProgram(QStringLiteral("tessarine-web")), {});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.trimmed(),
              QByteArray("tessarine-web shows the web pages of Tessarine, which starts it"));
}
