/*
 * Runs SharedFilePoster on a session bus against StandInApplication and checks what arrives there
 * and which outcome the poster reports. A test makes files, starts a poster with their encoded
 * paths and waits while the messages pass: the file is posted, the application takes it up, and
 * later says how its share ended. The fixture collects outcomes and refusals through signals, so
 * the tests have to wait for them with waitFor. Short answer timeouts and small windows make
 * silence, quitting and vanishing files quick to provoke.
 */
#include "extensions/common/SharedFilePoster.h"

#include "StandInApplication.h"

#include "TestSession.h"
#include "Tools.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SharedFileMessages.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SharedFilePosterTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed, so the bus is ensured by the time the
    // constructor reads its address from the environment.
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }

    SharedFilePosterTest()
        : helperBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), nullptr)
    {}

    // Makes an empty file, closed when f goes out of scope, and returns its path as bytes, the
    // form in which arguments reach the poster.
    QByteArray file(const QString& name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return QFile::encodeName(f.fileName());
    }
    // Fully encoded, because the tests compare it as text with what the application received: "#"
    // has to be "%23" in both.
    static QString urlOf(const QByteArray& path)
    {
        return QUrl::fromLocalFile(QFile::decodeName(path)).toString(QUrl::FullyEncoded);
    }

    // Runs one request to its end; the outcome, and how often it ended.
    SharedFilePoster::Outcome run(const QByteArrayList& arguments,
                                  SharedFilePoster::Options options = {})
    {
        SharedFilePoster poster(helperBus, options);
        watch(poster);
        // The refusals are not cleared between runs, so their count covers the runs of a test so
        // far. The lambda uses the fixture, which outlives this local poster.
        QObject::connect(&poster, &SharedFilePoster::refusedArgument,
                         [this](const SharedFileArgument& a) { refusals << a.reason; });
        poster.start(arguments, arguments.size());
        // The condition is checked again and again until it holds or the time in milliseconds is
        // up. A condition that is always false, as below, simply lets that time pass while late
        // messages can still arrive.
        EXPECT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }, 15000));
        // Answers that come late change nothing, and the end is told once.
        waitFor([] { return false; }, 100);
        EXPECT_EQ(outcomes.size(), 1);
        // Without an outcome, value(0) gives a default one where first() would be invalid, so a
        // timeout shows as failed expectations, not as a crash.
        return outcomes.value(0);
    }

    // Collects the outcomes the poster reports.
    void watch(SharedFilePoster& poster)
    {
        // Forgets the outcomes of an earlier poster, so this has to be called before start.
        // Otherwise the wait for a first outcome would end at once on an old one.
        outcomes.clear();
        QObject::connect(&poster, &SharedFilePoster::finished,
                         [this](const SharedFilePoster::Outcome& o) { outcomes << o; });
    }

    QTemporaryDir dir;
    InstanceMessenger helperBus;
    QStringList refusals;
    // Appended to and not overwritten, so that a poster that ends twice is noticed.
    QList<SharedFilePoster::Outcome> outcomes;
};

TEST_F(SharedFilePosterTest, EveryFileIsPostedInOrderAndConfirmed)
{
    StandInApplication application;
    const QByteArray a = file(QStringLiteral("a b.txt"));
    const QByteArray b = file(QStringLiteral("ü#%.txt"));
    const QByteArray folder = QFile::encodeName(dir.path());
    // The first file is given twice on purpose: repeats are posted and counted again, hence four
    // shared from three different paths.
    const SharedFilePoster::Outcome outcome = run({a, b, folder, a});
    EXPECT_EQ(outcome.status, SharedFilePoster::Outcome::Status::done);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.shared, 4);
    EXPECT_EQ(application.received, QStringList({urlOf(a), urlOf(b), urlOf(folder), urlOf(a)}));
}

TEST_F(SharedFilePosterTest, WithoutTheApplicationNothingIsPosted)
{
    // Something listens, but nobody owns the application's name.
    InstanceMessenger listener;
    QObject owner;
    QStringList heard;
    // Would record a posted file even though no application is there to take it.
    listener.addObserver(DistributedNotificationName::FileShared, &owner,
                         [&](const InstanceMessage& n) { heard << n.object; });
    const SharedFilePoster::Outcome outcome = run({file(QStringLiteral("a.txt"))});
    EXPECT_EQ(outcome.status, SharedFilePoster::Outcome::Status::notRunning);
    EXPECT_FALSE(outcome.succeeded());
    // Gives a stray message time to arrive; checked at once, the empty list would prove little.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(SharedFilePosterTest, ARefusedArgumentEndsTheShareOrIsSkippedByTheAction)
{
    StandInApplication application;
    const QByteArray a = file(QStringLiteral("a.txt"));
    const QByteArray b = file(QStringLiteral("b.txt"));
    // The refused argument stands in the middle, so the files before and after it show whether the
    // poster stopped or went on.
    const QByteArrayList arguments{a, "http://example.com/x", b};

    SharedFilePoster::Options share;
    // With this option the refusal ends the run: a has been posted and is still confirmed, while b
    // is neither posted nor listed as unconfirmed.
    share.stopAtRefusal = true;
    SharedFilePoster::Outcome outcome = run(arguments, share);
    EXPECT_EQ(application.received, QStringList{urlOf(a)});
    EXPECT_EQ(outcome.shared, 1);
    EXPECT_EQ(outcome.refused, 1);
    EXPECT_TRUE(outcome.unconfirmed.isEmpty());
    EXPECT_FALSE(outcome.succeeded());
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("not a file of this machine")));

    // The same application serves both runs, so its record is emptied to leave only what the
    // second run posts.
    application.received.clear();
    // With the default options the refused argument is counted and passed over: two shared, one
    // refused.
    outcome = run(arguments);
    EXPECT_EQ(application.received, QStringList({urlOf(a), urlOf(b)}));
    EXPECT_EQ(outcome.shared, 2);
    EXPECT_EQ(outcome.refused, 1);
}

TEST_F(SharedFilePosterTest, FilesTheApplicationDoesNotConfirmAreNamed)
{
    StandInApplication application;
    // Another process answers in the application's place: not believed.
    InstanceMessenger impostor(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                               nullptr);
    QObject owner;
    // Claims both steps, taken up and done, for the files it hears of. Were its answers believed,
    // the lost file would count as shared.
    impostor.addObserver(
        DistributedNotificationName::FileShared, &owner, [&](const InstanceMessage& n) {
            impostor.postTo(n.senderBusName, DistributedNotificationName::FileSharedAccepted,
                            n.object);
            impostor.postTo(n.senderBusName, DistributedNotificationName::FileSharedDone, n.object);
        });
    const QByteArray a = file(QStringLiteral("a.txt"));
    const QByteArray lost = file(QStringLiteral("lost.txt"));
    const QByteArray c = file(QStringLiteral("c.txt"));
    // The application leaves this URL unanswered. It lies between two others, so the test also
    // shows that one silent file doesn't keep the next from being shared.
    application.dropped << urlOf(lost);
    SharedFilePoster::Options options;
    // Bounds the wait for the lost file, so the run ends soon with two files shared and one
    // unconfirmed.
    options.answerTimeoutMs = 400;
    const SharedFilePoster::Outcome outcome = run({a, lost, c}, options);
    EXPECT_EQ(outcome.status, SharedFilePoster::Outcome::Status::noAnswer);
    EXPECT_EQ(outcome.shared, 2);
    // Files are named by their path, as the user gave them, not by the URL that was posted.
    EXPECT_EQ(outcome.unconfirmed, QStringList{QFile::decodeName(lost)});
    EXPECT_FALSE(outcome.succeeded());
}

// A file the application has taken up is waited for until its share ends,
// however long the user takes over it (longer than the silence allowed
// before a file is taken up); the end says whether it was shared.
TEST_F(SharedFilePosterTest, ATakenUpFileIsWaitedForUntilItsShareEnds)
{
    StandInApplication application;
    // Files are taken up but their shares stay open until endShares is called, which lets the test
    // choose the moment and the result.
    application.ending = StandInApplication::Ending::open;
    const QByteArray a = file(QStringLiteral("a.txt"));
    const QByteArray b = file(QStringLiteral("b.txt"));
    // Both endings run against the same application, with a new poster each time.
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "not shared");
        SharedFilePoster::Options options;
        options.answerTimeoutMs = 300;
        SharedFilePoster poster(helperBus, options);
        watch(poster);
        poster.start({a, b}, 2);
        ASSERT_TRUE(waitFor([&] { return application.sharing.size() == 2; }));
        // Three times the answer timeout of 300 ms. If that limit still applied after a file was
        // taken up, the poster would have ended by now.
        waitFor([] { return false; }, 900);
        EXPECT_TRUE(outcomes.isEmpty()) << "ended before the shares did";
        application.endShares(shared);
        ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
        const SharedFilePoster::Outcome outcome = outcomes.first();
        // The status is done in both passes, because the application told the end of both files.
        // Whether they were shared shows in succeeded(), shared and notShared, so a caller can't
        // go by the status alone.
        EXPECT_EQ(outcome.status, SharedFilePoster::Outcome::Status::done);
        EXPECT_EQ(outcome.succeeded(), shared);
        EXPECT_EQ(outcome.shared, shared ? 2 : 0);
        EXPECT_EQ(outcome.notShared,
                  shared ? QStringList()
                         : QStringList({QFile::decodeName(a), QFile::decodeName(b)}));
        EXPECT_TRUE(outcome.unconfirmed.isEmpty());
    }
}

// An application that quits while it shares a file leaves that file
// unconfirmed: it may not have been shared.
TEST_F(SharedFilePosterTest, AFileBeingSharedWhenTheApplicationQuitsIsUnconfirmed)
{
    // Held by pointer so that the test can destroy the application while the poster is still
    // waiting.
    auto application = std::make_unique<StandInApplication>();
    application->ending = StandInApplication::Ending::open;
    const QByteArray a = file(QStringLiteral("a.txt"));
    SharedFilePoster poster(helperBus, SharedFilePoster::Options{});
    watch(poster);
    poster.start({a}, 1);
    // The file has to be taken up before the application goes; otherwise the test would cover an
    // application that quit before sharing began.
    ASSERT_TRUE(waitFor([&] { return application->sharing.size() == 1; }));
    application.reset();
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    // Quitting gives the same status as silence, and the file goes to unconfirmed, since no end of
    // its share was told.
    EXPECT_EQ(outcomes.first().status, SharedFilePoster::Outcome::Status::noAnswer);
    EXPECT_EQ(outcomes.first().unconfirmed, QStringList{QFile::decodeName(a)});
    EXPECT_FALSE(outcomes.first().succeeded());
}

TEST_F(SharedFilePosterTest, OnlyAWindowOfFilesIsOnItsWayAtOnce)
{
    StandInApplication application;
    // The application records files but keeps its answers back, so the window stays full until
    // answerHeld is called.
    application.holding = true;
    QByteArrayList arguments;
    for (int i = 0; i < 10; ++i)
        arguments << file(QStringLiteral("f%1.txt").arg(i));
    SharedFilePoster::Options options;
    // Four of the ten files may be unanswered at a time; the other six wait for answers to make
    // room.
    options.window = 4;
    SharedFilePoster poster(helperBus, options);
    watch(poster);
    poster.start(arguments, arguments.size());
    ASSERT_TRUE(waitFor([&] { return application.received.size() >= 4; }));
    // Time for a fifth file to show up if the window were not kept; the exact count is checked
    // only after it.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(application.received.size(), 4);
    EXPECT_TRUE(outcomes.isEmpty());
    // Once the answers flow, the remaining six files follow, which brings the received count from
    // 4 to 10.
    application.answerHeld();
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(application.received.size(), 10);
    EXPECT_EQ(outcomes.first().shared, 10);
}

TEST_F(SharedFilePosterTest, AFileThatVanishesBeforeItsTurnIsRefusedNotPosted)
{
    StandInApplication application;
    const QByteArray a = file(QStringLiteral("a.txt"));
    const QByteArray b = file(QStringLiteral("b.txt"));
    const QByteArray c = file(QStringLiteral("c.txt"));
    // b goes while a is on its way.
    application.onFile = [&](const InstanceMessage& n) {
        // Runs as the application receives a file. With a on its way, b is removed before its turn
        // has come.
        if (n.object == urlOf(a))
            QFile::remove(QFile::decodeName(b));
    };
    SharedFilePoster::Options options;
    // With one file at a time, b is not looked at until a is answered. A wider window could post b
    // before it is removed.
    options.window = 1;
    const SharedFilePoster::Outcome outcome = run({a, b, c}, options);
    // Shows that an argument is resolved at its turn and not all of them at the start: b existed
    // when the run began, yet it is refused as missing, and c still follows.
    EXPECT_EQ(application.received, QStringList({urlOf(a), urlOf(c)}));
    EXPECT_EQ(outcome.refused, 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("no such file or folder")));
}

} // namespace
