/*
 * Checks messages sent between programs as signals on the D-Bus session bus. A channel name splits
 * into the signal's interface and member, the object travels as its one string argument, and an
 * observer gets both back together with details about the sender. The tests put the messenger on
 * one side and an outside tool, a script, the small probe program or a second messenger on the
 * other. An observer has to be registered on the bus before anything is posted, because the bus
 * does not keep signals for later listeners; several tests therefore make a round trip or retry
 * first.
 */
#include "platform/dbus/InstanceMessenger.h"

#include "TestSession.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// Splits at the last dot into the interface com.corvalstone and the signal fileShared.
const QString kChannel = QStringLiteral("com.corvalstone.fileShared");

class DistributedNotificationTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so that a session bus is there before any
    // messenger connects to it.
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }
};

// Qt holds back what a new default session connection receives until the
// event loop first runs, and then hands it on after what came in meanwhile.
// Once waitUntilDelivering() has returned, what others post comes in the
// order they posted it. (The first test here: the default connection is new.)
TEST_F(DistributedNotificationTest, OnceDeliveringNotificationsComeInTheOrderPosted)
{
    InstanceMessenger center;
    ASSERT_TRUE(center.isConnected());
    QStringList objects;
    // The observer lives as long as this object. Being declared after `objects`, it is destroyed
    // first, so the callback cannot run on a list that is already gone.
    QObject owner;
    ASSERT_TRUE(center.addObserver(kChannel, &owner,
                                   [&](const InstanceMessage& n) { objects << n.object; }));
    ASSERT_TRUE(center.waitUntilDelivering());

    // A messenger given an address has a connection separate from the default one, so its posts
    // reach `center` through the bus like those of another program.
    InstanceMessenger sender(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), nullptr);
    QStringList posted;
    for (int i = 0; i < 40; ++i) {
        posted << QString::number(i);
        ASSERT_TRUE(sender.post(kChannel, posted.last()));
        // Running the event loop after posts 0, 10, 20 and 30 lets some messages be delivered
        // while others are still being sent, which is where a mix-up of the order could appear.
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    // Waiting for at least as many, not exactly as many, means a duplicate ends the wait and shows
    // up in the comparison.
    ASSERT_TRUE(waitFor([&] { return objects.size() >= posted.size(); }));
    EXPECT_EQ(objects.join(QLatin1Char(' ')).toStdString(),
              posted.join(QLatin1Char(' ')).toStdString());

    // Without a bus there is nothing to wait for.
    InstanceMessenger unreachable(QStringLiteral("unix:path=/nonexistent/bus"), nullptr);
    EXPECT_FALSE(unreachable.waitUntilDelivering(1000));
}

TEST_F(DistributedNotificationTest, ChannelNamesSplitIntoInterfaceAndSignal)
{
    QString interfaceName;
    QString member;
    ASSERT_TRUE(InstanceMessenger::splitChannel(kChannel, &interfaceName, &member));
    EXPECT_EQ(interfaceName, "com.corvalstone");
    EXPECT_EQ(member, "fileShared");
    // D-Bus wants an interface of at least two elements, none of them empty or starting with a
    // digit, and no hyphen in a signal name. So "a.b" fails because only "a" is left for the
    // interface, and "com.9x.y" because of the digit. The null pointers ask for the verdict alone.
    for (const char* bad : {"AppleInterfaceThemeChangedNotification", "a.b", "com.corvalstone.",
                            ".com.x", "com..x.y", "com.9x.y", "com.x.y-z", ""})
        EXPECT_FALSE(InstanceMessenger::splitChannel(QString::fromLatin1(bad), nullptr, nullptr))
            << bad;
    InstanceMessenger center;
    // A name that cannot be split has no signal to send, so post() reports failure.
    EXPECT_FALSE(center.post(QStringLiteral("AppleInterfaceThemeChangedNotification")));
}

TEST_F(DistributedNotificationTest, APostIsASignalThatDbusMonitorSees)
{
    InstanceMessenger center;
    ASSERT_TRUE(center.isConnected());
    std::unique_ptr<QProcess> monitor(
        startTool(QStringLiteral("dbus-monitor"),
                  {"--session", "type='signal',interface='com.corvalstone',member='fileShared'"}));
    QByteArray seen;
    // The monitor needs a moment to register its match rule; post until it
    // reports the signal.
    const bool arrived = waitFor(
        [&] {
            // Each check posts again, as signals sent before the monitor listens are lost to it.
            center.post(kChannel, QStringLiteral("file:///tmp/shared%20file.pdf"));
            // The output can arrive in pieces, so it is collected across checks and searched as a
            // whole.
            seen += monitor->readAllStandardOutput();
            return seen.contains("file:///tmp/shared%20file.pdf");
        },
        10000);
    // The monitor runs until stopped, so it is ended before the assertion, which would leave the
    // test on failure.
    monitor->kill();
    monitor->waitForFinished();
    ASSERT_TRUE(arrived) << seen.constData();
    EXPECT_TRUE(seen.contains("path=/com/corvalstone/Tessarine")) << seen.constData();
    EXPECT_TRUE(seen.contains("interface=com.corvalstone")) << seen.constData();
    EXPECT_TRUE(seen.contains("member=fileShared")) << seen.constData();
    EXPECT_TRUE(seen.contains("string \"file:///tmp/shared%20file.pdf\"")) << seen.constData();
}

TEST_F(DistributedNotificationTest, SignalsFromGdbusAndDbusSendReachObservers)
{
    InstanceMessenger center;
    QObject owner;
    QList<InstanceMessage> received;
    ASSERT_TRUE(
        center.addObserver(kChannel, &owner, [&](const InstanceMessage& n) { received << n; }));
    // Let the match rule reach the bus before anything is sent.
    QDBusConnection::sessionBus().interface();
    // The inner quotes are part of gdbus's notation for a string value and do not arrive with the
    // object.
    ToolResult emitted =
        runTool(QStringLiteral("gdbus"),
                {"emit", "--session", "--object-path", "/com/corvalstone/Tessarine", "--signal",
                 "com.corvalstone.fileShared", "'file:///tmp/a.txt'"});
    ASSERT_EQ(emitted.exitCode, 0) << emitted.err.constData();
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first().name, kChannel);
    EXPECT_EQ(received.first().object, "file:///tmp/a.txt");
    // The bus gives each connection a unique name that starts with a colon, and fills in the
    // sender itself.
    EXPECT_TRUE(received.first().senderBusName.startsWith(':'));

    // Without an argument the notification has no object.
    emitted = runTool(
        QStringLiteral("dbus-send"),
        {"--session", "--type=signal", "/com/corvalstone/Tessarine", "com.corvalstone.fileShared"});
    ASSERT_EQ(emitted.exitCode, 0) << emitted.err.constData();
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_FALSE(received.at(1).hasObject());

    // Another path, another signal name, or an argument that is not a
    // string: not this channel.
    runTool(QStringLiteral("dbus-send"),
            {"--session", "--type=signal", "/elsewhere", "com.corvalstone.fileShared", "string:x"});
    runTool(QStringLiteral("dbus-send"),
            {"--session", "--type=signal", "/com/corvalstone/Tessarine",
             "com.corvalstone.fileSharedToo", "string:x"});
    runTool(QStringLiteral("dbus-send"),
            {"--session", "--type=signal", "/com/corvalstone/Tessarine",
             "com.corvalstone.fileShared", "int32:7"});
    // This valid signal is sent last as a marker. Once it has arrived, the three before it have
    // had their turn, so a total of 3 shows that they were left out.
    runTool(QStringLiteral("dbus-send"),
            {"--session", "--type=signal", "/com/corvalstone/Tessarine",
             "com.corvalstone.fileShared", "string:file:///tmp/last"});
    ASSERT_TRUE(waitFor([&] { return received.size() >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 3);
    EXPECT_EQ(received.last().object, "file:///tmp/last");
}

TEST_F(DistributedNotificationTest, TheReceiverLearnsWhoSentIt)
{
    InstanceMessenger center;
    QObject owner;
    QList<InstanceMessage> received;
    ASSERT_TRUE(
        center.addObserver(kChannel, &owner, [&](const InstanceMessage& n) { received << n; }));
    // A sender that stays on the bus for a while after posting.
    std::unique_ptr<QProcess> sender(
        startTool(QStringLiteral("/usr/bin/python3"),
                  {"-c", "import os,sys,time\n"
                         "from gi.repository import Gio, GLib\n"
                         "bus=Gio.bus_get_sync(Gio.BusType.SESSION,None)\n"
                         "print(os.getpid(), bus.get_unique_name(), flush=True)\n"
                         "bus.emit_signal(None,'/com/corvalstone/Tessarine','com.corvalstone',"
                         "'fileShared',GLib.Variant('(s)',('file:///tmp/from-python',)))\n"
                         "bus.flush_sync(None)\n"
                         "time.sleep(10)\n"}));
    // The script prints its process id and bus name before it sends the signal, which gives the
    // values to compare with. Its sleep afterwards keeps the connection open while the receiver
    // asks the bus who the sender is.
    ASSERT_TRUE(waitFor([&] { return sender->canReadLine(); }, 10000));
    const QStringList line = QString::fromUtf8(sender->readLine()).trimmed().split(' ');
    ASSERT_EQ(line.size(), 2);
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }, 10000));
    sender->kill();
    sender->waitForFinished();
    const InstanceMessage& n = received.first();
    EXPECT_EQ(n.object, "file:///tmp/from-python");
    EXPECT_EQ(n.senderBusName, line.at(1));
    EXPECT_EQ(n.senderPid, line.at(0).toLongLong());
    EXPECT_EQ(n.senderUid, qint64(::getuid()));
    // /usr/bin/python3 is commonly a link to a file with a longer versioned name, so only the
    // beginning is compared.
    EXPECT_TRUE(QFileInfo(n.senderExecutable).fileName().startsWith("python3"))
        << n.senderExecutable.toStdString();
    EXPECT_TRUE(n.senderKnown());
}

TEST_F(DistributedNotificationTest, AHelperThatPostsFlushesAndExitsIsNeverLost)
{
    InstanceMessenger center;
    QObject owner;
    QList<InstanceMessage> received;
    ASSERT_TRUE(
        center.addObserver(kChannel, &owner, [&](const InstanceMessage& n) { received << n; }));
    // The answer does not matter. The call waits for the bus to reply, and the bus handles one
    // connection's messages in order, so the match rule sent earlier is in place by then.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("x.y"));
    for (int i = 0; i < 5; ++i) {
        // The probe exits with 0 only when both post() and flush() succeeded. Running the probes
        // one after another also fixes the order in which the messages must arrive.
        const ToolResult posted = runTool(builtProgram(QStringLiteral("distributed_post_probe")),
                                          {kChannel, QStringLiteral("file:///tmp/%1").arg(i)});
        ASSERT_EQ(posted.exitCode, 0) << posted.err.constData();
    }
    ASSERT_TRUE(waitFor([&] { return received.size() == 5; }, 10000)) << received.size();
    // Only the objects are compared here, since these probes leave the bus right after flushing
    // and may be gone before they can be looked up.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(received.at(i).object, QStringLiteral("file:///tmp/%1").arg(i));

    // A helper that stays on the bus a moment after flushing is identified.
    std::unique_ptr<QProcess> lingering(
        startTool(builtProgram(QStringLiteral("distributed_post_probe")),
                  {kChannel, QStringLiteral("file:///tmp/identified"), QStringLiteral("3000")}));
    ASSERT_TRUE(waitFor([&] { return lingering->canReadLine(); }, 10000));
    // The probe prints its process id before posting, and the argument 3000 keeps it alive for
    // three seconds after the flush.
    const qint64 pid = QString::fromUtf8(lingering->readLine()).trimmed().toLongLong();
    ASSERT_TRUE(waitFor([&] { return received.size() == 6; }, 10000));
    EXPECT_EQ(received.last().senderPid, pid);
    EXPECT_TRUE(
        received.last().senderExecutable.endsWith(QStringLiteral("/distributed_post_probe")))
        << received.last().senderExecutable.toStdString();
    lingering->kill();
    lingering->waitForFinished();
}

TEST_F(DistributedNotificationTest, TwoCentersTalkInOrderAndObserversDieWithTheirOwner)
{
    const QString address = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    InstanceMessenger sender(address, nullptr);
    InstanceMessenger receiver(address, nullptr);
    ASSERT_TRUE(sender.isConnected());
    // Two messengers with an address get two connections even within one process, so their unique
    // names differ.
    ASSERT_NE(sender.uniqueName(), receiver.uniqueName());
    QStringList objects;
    QList<InstanceMessage> all;
    // Held by pointer so that the owner can be destroyed in the middle of the test while the
    // receiver lives on.
    auto owner = std::make_unique<QObject>();
    ASSERT_TRUE(receiver.addObserver(kChannel, owner.get(), [&](const InstanceMessage& n) {
        objects << n.object;
        all << n;
    }));
    // Our own bus round trip makes sure the match rule is in place.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("x.y"));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(sender.post(kChannel, QString::number(i)));
    ASSERT_TRUE(waitFor([&] { return objects.size() == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(objects.at(i), QString::number(i));
    EXPECT_EQ(all.first().senderBusName, sender.uniqueName());
    // Sender and receiver share this process, so the id found through the bus must be our own.
    EXPECT_EQ(all.first().senderPid, qint64(QCoreApplication::applicationPid()));

    owner.reset();
    // The receiver is still connected, but its observer went with the owner; after the wait the
    // count must still be 20.
    sender.post(kChannel, QStringLiteral("after"));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(objects.size(), 20);
}

} // namespace
