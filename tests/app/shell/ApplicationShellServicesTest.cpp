/*
 * Tests what the application shell does besides pasting: starting and replacing cloud sync, taking
 * files handed over by a helper program, running clip manager windows and dictation, and pruning
 * expired shared links. The tests drive a real shell through the fixture's fakes, then read back
 * what those fakes recorded: coordinators made, window calls, alerts, posted signals. Hooks and
 * helper lists are filled in before createShell() or launch(), and a test that needs the shell
 * without its launch steps calls createShell() alone. Results that come through the event loop, a
 * bus or a worker thread are awaited with waitFor(); the others are checked at once.
 */
#include "app/tray/TrayController.h"
#include "app/windows/ClipManagerWindow.h"
#include "app/windows/ClipManagerWindows.h"
#include "app/windows/SidebarToggle.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SharedFileMessages.h"
#include "platform/drive/WebDavDrive.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/NginxShareServer.h"
#include "tests/support/TestSession.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A coordinator that does no syncing: it counts the calls it gets and answers the shell's
// questions from plain fields a test can set. With ready left false, a push makes the shell build
// another coordinator instead of passing the push on.
class FakeSyncCoordinator : public SyncCoordinator {
public:
    bool hasZoneCache() const override { return zone; }
    ClipSetSyncCache* clipSetCache() const override { return nullptr; }
    void reset() override { ++resets; }
    bool isCacheReady() const override { return ready; }
    void fetchClipSetChanges() override { ++fetches; }
    void updateWithNotificationUserInfo(const QVariantMap&) override { ++pushes; }

    bool zone = false;
    bool ready = false;
    // Each counter goes up by one per call, so a test can tell one reset from two, not just
    // whether one happened.
    int resets = 0, fetches = 0, pushes = 0;
};

// Keeps each coordinator the shell asks for. Tests that need to see the moment of creation put
// their own makeSync in place of this one.
class ApplicationShellServicesTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The shell gets its coordinators from this factory, so the length of the list is the
        // number of times sync was really started.
        sync.makeSync = [this] {
            auto made = std::make_shared<FakeSyncCoordinator>();
            coordinators.push_back(made);
            return made;
        };
    }
    // In order of creation. Holding a shared pointer here keeps a replaced coordinator alive after
    // the shell and the store let go of it, so its reset count can still be read.
    std::vector<std::shared_ptr<FakeSyncCoordinator>> coordinators;
};

// Goes online, offline and online again through the fake monitor. Each change is awaited, because
// the shell takes it up later than setStatus() returns.
TEST_F(ApplicationShellServicesTest, TheNetworkIsFollowedOnTheGuiThreadAndNeverSwitchesSyncOff)
{
    // Switched on first, so that the last check can show an outage left the user's setting alone.
    settings->setBool(DefaultsKey::iCloudStatus, true);
    createShell();
    EXPECT_FALSE(shell->isNetworkReachable());
    network.setStatus(NetworkPathMonitor::Status::Satisfied);
    ASSERT_TRUE(waitFor([&] { return shell->isNetworkReachable(); }, 2000));
    // Checked without a wait of its own: by the time the shell says the network is there, the
    // store must have been told as well.
    EXPECT_TRUE(store->isNetworkReachable());
    network.setStatus(NetworkPathMonitor::Status::Unsatisfied);
    ASSERT_TRUE(waitFor([&] { return !shell->isNetworkReachable(); }, 2000));
    network.setStatus(NetworkPathMonitor::Status::Satisfied);
    ASSERT_TRUE(waitFor([&] { return shell->isNetworkReachable(); }, 2000));
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::iCloudStatus));
}

// Follows the chain of coordinators from the first start to the fourth, with both conditions for a
// start tried one after the other.
TEST_F(ApplicationShellServicesTest, SyncStartsOnlyWhenSwitchedOnAndOnline)
{
    createShell();
    EXPECT_FALSE(shell->startCloudSync());
    settings->setBool(DefaultsKey::iCloudStatus, true);
    // The setting is on now, but no network has been reported yet, so the start is still refused.
    EXPECT_FALSE(shell->startCloudSync());
    // Told directly instead of through the monitor, so the change has taken effect when the call
    // returns and needs no wait.
    shell->networkReachabilityChanged(true);
    EXPECT_TRUE(shell->startCloudSync());
    // One, not three: the two refused starts above must not have built a coordinator.
    ASSERT_EQ(coordinators.size(), 1u);
    EXPECT_EQ(store->syncCoordinator().get(), coordinators[0].get());

    // The account changes (another store): the coordinator is reset at
    // once and a new one works with the new account.
    shell->syncAccountChanged();
    EXPECT_EQ(coordinators[0]->resets, 1);
    ASSERT_EQ(coordinators.size(), 2u);
    EXPECT_EQ(shell->syncCoordinator().get(), coordinators[1].get());
    EXPECT_EQ(store->syncCoordinator().get(), coordinators[1].get());
    // A push with the caches not ready builds another; with them ready, it goes in.
    shell->handleRemoteNotification({});
    // coordinators[1] still has ready at false, so the push led to a third coordinator.
    ASSERT_EQ(coordinators.size(), 3u);
    coordinators[2]->ready = true;
    shell->handleRemoteNotification({});
    // The second push reached the coordinator in use; a replacement would have left this count at
    // 0.
    EXPECT_EQ(coordinators[2]->pushes, 1);
    // One coordinator at most: each replaced one was reset first, and the
    // store holds the one in use.
    EXPECT_EQ(coordinators[1]->resets, 1);
    // An explicit start replaces even a coordinator whose caches are ready, unlike a push: the
    // list grows from 3 to 4 and the third one is reset.
    EXPECT_TRUE(shell->startCloudSync());
    ASSERT_EQ(coordinators.size(), 4u);
    EXPECT_EQ(coordinators[2]->resets, 1);
    EXPECT_EQ(store->syncCoordinator().get(), coordinators[3].get());
}

// A change of the sync account (another server, role or folder) takes
// effect at once, even while the old coordinator runs with its caches ready:
// it stops and a new one starts; with sync off, none starts.
TEST_F(ApplicationShellServicesTest, AnAccountChangeReplacesARunningCoordinatorAtOnce)
{
    settings->setBool(DefaultsKey::iCloudStatus, true);
    createShell();
    shell->networkReachabilityChanged(true);
    ASSERT_TRUE(shell->startCloudSync());
    ASSERT_EQ(coordinators.size(), 1u);
    // Ready caches would let a push through to this coordinator; the account change must replace
    // it all the same.
    coordinators[0]->ready = true;

    shell->syncAccountChanged();
    EXPECT_EQ(coordinators[0]->resets, 1);
    ASSERT_EQ(coordinators.size(), 2u);
    EXPECT_EQ(shell->syncCoordinator().get(), coordinators[1].get());
    EXPECT_EQ(store->syncCoordinator().get(), coordinators[1].get());

    // With sync off, the account change still resets the running coordinator but builds none: the
    // count stays at 2, and shell and store both hold null.
    settings->setBool(DefaultsKey::iCloudStatus, false);
    shell->syncAccountChanged();
    EXPECT_EQ(coordinators[1]->resets, 1);
    EXPECT_EQ(coordinators.size(), 2u);
    EXPECT_EQ(shell->syncCoordinator(), nullptr);
    EXPECT_EQ(store->syncCoordinator(), nullptr);
}

// The clip added here must be gone before a coordinator exists, or sync could start with clips the
// user chose not to keep. SaveClips is not switched on in this test.
TEST_F(ApplicationShellServicesTest, SavedClipsOffIsAppliedBeforeSyncStarts)
{
    addTextClip(QStringLiteral("History"), QStringLiteral("old"));
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::iCloudStatus, true);
    network.setStatus(NetworkPathMonitor::Status::Satisfied);
    // Starts at -1 so that a launch that makes no coordinator fails the test too, instead of
    // passing as an empty History.
    int clipsWhenSyncStarted = -1;
    sync.makeSync = [&] {
        // Counted inside the factory, at the moment sync starts; a count after launch() couldn't
        // tell which of the two came first.
        clipsWhenSyncStarted = textsOf(QStringLiteral("History")).size();
        return std::make_shared<FakeSyncCoordinator>();
    };
    launch();
    EXPECT_EQ(clipsWhenSyncStarted, 0);
}

// A network that is up when the program starts doesn't start sync ahead of
// the launch (which may still end the program, and empties History first
// when clips aren't kept); the launch starts it, once.
TEST_F(ApplicationShellServicesTest, SyncStartsOnceAndOnlyWithTheLaunch)
{
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::iCloudStatus, true);
    // The network is up before the shell exists, which is the case where its first report could
    // start sync too early.
    network.setStatus(NetworkPathMonitor::Status::Satisfied);
    int made = 0;
    sync.makeSync = [&] {
        ++made;
        return std::make_shared<FakeSyncCoordinator>();
    };
    createShell();
    // The condition is false throughout, so this waits the full 200 ms and gives an unwanted early
    // start the time to show itself.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(made, 0);
    launch();
    // Waits again after the launch, so that a second start set off by the network report would be
    // counted.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(made, 1);
}

// Sends the same message three ways: from the helper, from another program, and from the helper
// with an address that is no file. Only the last one raises an alert; a stranger is turned away in
// silence.
TEST_F(ApplicationShellServicesTest, FilesComeOnlyFromOurHelperAndOpenTheSharingWindow)
{
    const QString helper = folder.filePath(QStringLiteral("tessarine-share"));
    QFile(helper).open(QIODevice::WriteOnly);
    QFile shared(folder.filePath(QStringLiteral("report.txt")));
    shared.open(QIODevice::WriteOnly);
    shared.write("x");
    shared.close();
    // The shell compares the sender's executable with this list, so the list has to be filled
    // before the shell is made.
    shareHelpers = {helper};
    createShell();

    InstanceMessage notification;
    notification.name = QStringLiteral("com.corvalstone.fileShared");
    notification.object = QUrl::fromLocalFile(shared.fileName()).toString();
    notification.senderPid = 99;
    notification.senderExecutable = helper;
    shell->handleFileShared(notification);
    EXPECT_EQ(windowCalls, QStringList({"share " + shared.fileName()}));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Another program may not ask.
    windowCalls.clear();
    InstanceMessage foreign = notification;
    // Only the executable differs; name, file and process number stay the same, so it is the
    // executable that decides.
    foreign.senderExecutable = QStringLiteral("/usr/bin/python3");
    shell->handleFileShared(foreign);
    EXPECT_TRUE(windowCalls.isEmpty());
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Our helper with something that is no file: the user is told.
    InstanceMessage bad = notification;
    bad.object = QStringLiteral("https://example.com/x");
    shell->handleFileShared(bad);
    EXPECT_TRUE(windowCalls.isEmpty());
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, "Error");
    EXPECT_EQ(alerts.requests.first().informativeText,
              "The item couldn't be shared. Please try again.");
}

// Two shares wait on the drive check at once and are answered differently, which shows that each
// answer reaches its own share and that each caller hears its own outcome.
TEST_F(ApplicationShellServicesTest, TheSharingWindowOpensOnlyOnceTheDriveCheckLetsItThrough)
{
    QFile shared(folder.filePath(QStringLiteral("report.txt")));
    shared.open(QIODevice::WriteOnly);
    shared.close();
    // The check answers later, as it does when it reads the keyring.
    QList<std::function<void()>> waiting;
    // Kept apart from the proceed callbacks, in the same order: index 0 belongs to the first
    // share, index 1 to the second.
    QList<std::function<void()>> refusing;
    windows.checkDriveEnabled = [&](std::function<void()> proceed, std::function<void()> declined) {
        waiting << std::move(proceed);
        refusing << std::move(declined);
    };
    createShell();

    QStringList ends;
    // Makes a completion callback that records its label with the outcome, so one list shows which
    // share ended, how, and in what order.
    const auto tell = [&ends](const QString& which) {
        return [&ends, which](bool shared) {
            ends << which + (shared ? QStringLiteral(" shared") : QStringLiteral(" not shared"));
        };
    };
    shell->trayController()->shareFile(shared.fileName(), tell(QStringLiteral("first")));
    shell->trayController()->shareFile(shared.fileName(), tell(QStringLiteral("second")));
    // Nothing may open while the checks are unanswered.
    EXPECT_TRUE(windowCalls.isEmpty());
    ASSERT_EQ(waiting.size(), 2);
    // The first share is let through, the second refused.
    waiting.takeFirst()();
    EXPECT_EQ(windowCalls, QStringList({"share " + shared.fileName()}));
    // Taking from one list leaves the other as it was: refusing still holds both callbacks, and
    // its last is the second share's.
    refusing.takeLast()();
    // The refused share ends at once. The first has a window open by now, so its caller has heard
    // nothing yet.
    EXPECT_EQ(ends, QStringList{"second not shared"});
    // The first ends when its window says how it went.
    ASSERT_EQ(shareEnds.size(), 1);
    // Plays the part of the window reporting a finished share.
    shareEnds.first()(true);
    EXPECT_EQ(ends, QStringList({"second not shared", "first shared"}));

    // A file that isn't there is not even checked, and is not shared.
    shell->trayController()->shareFile(folder.filePath(QStringLiteral("gone")),
                                       tell(QStringLiteral("gone")));
    // The one left is the second share's unused proceed callback. A check for the absent file
    // would have made it 2.
    EXPECT_EQ(waiting.size(), 1);
    EXPECT_EQ(ends.last(), QStringLiteral("gone not shared"));
}

// Uses a real session bus with two connections, one for the application and one for the helper, so
// that the answers travel as they do between two programs.
TEST_F(ApplicationShellServicesTest, EachFileTakenUpIsAnsweredToTheHelperThatSentIt)
{
    ASSERT_TRUE(TestSession::instance().ensureSessionBus());
    InstanceMessenger applicationBus;
    // Opened by address as a connection of its own, which gives the helper a bus name different
    // from the application's.
    InstanceMessenger helperBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                nullptr);
    QObject owner;
    QStringList answers;
    QStringList ends;
    helperBus.addObserver(DistributedNotificationName::FileSharedAccepted, &owner,
                          [&](const InstanceMessage& n) {
                              // Counts only answers sent from the application's own connection, so
                              // no other sender on the bus can satisfy the test.
                              if (n.senderBusName == applicationBus.uniqueName())
                                  answers << n.object;
                          });
    for (const auto& [name, word] :
         {std::pair{DistributedNotificationName::FileSharedDone, QStringLiteral("done ")},
          std::pair{DistributedNotificationName::FileSharedNotShared,
                    QStringLiteral("not shared ")}}) {
        // The word is copied into the callback, which runs long after this pass of the loop has
        // ended.
        helperBus.addObserver(name, &owner, [&ends, word = word](const InstanceMessage& n) {
            ends << word + n.object;
        });
    }
    const QString helper = folder.filePath(QStringLiteral("tessarine-action"));
    QFile(helper).open(QIODevice::WriteOnly);
    QFile shared(folder.filePath(QStringLiteral("report.txt")));
    shared.open(QIODevice::WriteOnly);
    shared.close();
    shareHelpers = {helper};
    // The shell has to be given its bus before it is made; its answers go out on this connection.
    distributed = &applicationBus;
    createShell();

    InstanceMessage notification;
    notification.name = QString(DistributedNotificationName::FileShared);
    notification.object = QUrl::fromLocalFile(shared.fileName()).toString(QUrl::FullyEncoded);
    // Tells the shell which connection sent the file, and so where the answer belongs.
    notification.senderBusName = helperBus.uniqueName();
    notification.senderPid = 99;
    notification.senderExecutable = helper;
    // Neither a stranger nor a file that isn't there gets an answer.
    InstanceMessage foreign = notification;
    foreign.senderExecutable = QStringLiteral("/usr/bin/python3");
    InstanceMessage missing = notification;
    missing.object = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone"))).toString();
    // The two messages that deserve no answer go first, so a wrong answer to either would most
    // likely be in the list before the right one.
    for (const InstanceMessage& n : {foreign, missing, notification})
        shell->handleFileShared(n);
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    // Leaves time for a surplus answer to arrive; the wait above ends at the first one.
    waitFor([] { return false; }, 200);
    // The answer carries the same address the helper sent, so a helper that sent several files can
    // match them up.
    EXPECT_EQ(answers, QStringList{notification.object});
    EXPECT_EQ(windowCalls, QStringList({"share " + shared.fileName()}));
    // The helper hears of the share's end only once the window's share
    // has ended.
    EXPECT_TRUE(ends.isEmpty());
    ASSERT_EQ(shareEnds.size(), 1);
    shareEnds.first()(true);
    ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, QStringList{"done " + notification.object});
}

// The window is closed through its own close(), as a user would, and the shell must then do four
// things: ask for a save, activate the application used before, clear the dictation notice flag
// and drop the window from its list.
TEST_F(ApplicationShellServicesTest, ClosingAClipManagerWindowSavesAndGivesTheFocusBack)
{
    desktopApps.setLastForeignApplication(
        FakeDesktopApplications::makeApplication(QStringLiteral("gedit")));
    createShell();
    QStringList saves;
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipSaveRequested, &owner,
                     [&] { saves << QStringLiteral("save"); });
    // Set by hand, since no dictation runs here; otherwise the flag would be false from the start
    // and the check below would prove nothing.
    shell->setDictationNoticeShown(true);
    shell->trayController()->openClipManager();
    shell->trayController()->clipManagerWindows().clipManagers().first()->close();
    EXPECT_EQ(saves.size(), 1);
    EXPECT_TRUE(desktopApps.requests().contains(QStringLiteral("activate gedit")));
    EXPECT_FALSE(shell->dictationNoticeShown());
    EXPECT_TRUE(shell->trayController()->clipManagerWindows().isEmpty());
}

TEST_F(ApplicationShellServicesTest, TheSidebarButtonAlternatesBetweenBothPanes)
{
    QStringList posted;
    // One pane is toggled through this hook, the other through a signal. Both write to the same
    // list, so the list shows the order of the presses.
    windows.toggleSidebar = [&](QWidget*) { posted << QStringLiteral("clip sets"); };
    createShell();
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::detailColumnToggleRequested, &owner,
                     [&] { posted << QStringLiteral("detail column"); });
    shell->trayController()->openClipManager();
    ClipManagerWindow* window =
        shell->trayController()->clipManagerWindows().clipManagers().first();
    // The count lives outside the window and may have been moved by an earlier test. Set to 1, it
    // makes the first press act on the clip sets, and three presses give clip sets, detail column,
    // clip sets.
    sidebarToggleCount() = 1;
    for (int i = 0; i < 3; ++i)
        window->sidebarAction()->trigger();
    EXPECT_EQ(posted, QStringList({"clip sets", "detail column", "clip sets"}));
    shell->trayController()->closeAllClipManagers();
}

// Runs through start, requested stop, stop by button, and the rules for when the notice comes
// back. The notice belongs to a period with clip manager windows open, not to a single recording.
TEST_F(ApplicationShellServicesTest, DictationShowsItsNoticeOnceAndStopsOnRequest)
{
    QStringList dictation;
    int notices = 0;
    windows.setDictation = [&](bool start) {
        dictation << (start ? "start" : "stop");
        // True tells the shell that the recording did start or stop; the test after this one
        // covers false.
        return true;
    };
    windows.showDictationNotice = [&] { ++notices; };
    createShell();
    QStringList posted;
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationStarted, &owner,
                     [&] { posted << QStringLiteral("dictationStarted"); });
    QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationStopped, &owner,
                     [&] { posted << QStringLiteral("dictationStopped"); });
    auto imageOf = [](ClipManagerWindow* window) {
        return window->dictationAction()->property("imageName").toString();
    };
    shell->trayController()->openClipManager();
    ClipManagerWindow* window =
        shell->trayController()->clipManagerWindows().clipManagers().first();

    window->dictationAction()->trigger();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(imageOf(window), "mic_recognition_on");
    EXPECT_EQ(posted, QStringList({"dictationStarted"}));

    // The clip manager asks for the end: the next tick of the second stops it.
    shell->requestDictationStop();
    // The limit is well over one second because the request is acted on by a timer that ticks once
    // a second.
    ASSERT_TRUE(waitFor([&] { return !shell->isDictationRunning(); }, 2500));
    // The request must be cleared with the stop, or it would end the next recording as well.
    EXPECT_FALSE(shell->isDictationStopRequested());
    EXPECT_EQ(imageOf(window), "mic_recognition_off");
    // Longer than one tick, so a timer still running would have stopped the dictation a second
    // time and shown up in the lists below.
    spin(1200);
    EXPECT_EQ(posted, QStringList({"dictationStarted", "dictationStopped"}));
    EXPECT_EQ(dictation, QStringList({"start", "stop"}));

    // Again while the window stays open: no notice; the button stops it.
    window->dictationAction()->trigger();
    window->dictationAction()->trigger();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(imageOf(window), "mic_recognition_off");
    // Two signals from the first recording and two from this one.
    EXPECT_EQ(posted.size(), 4);

    // Once every clip manager window has closed, the notice comes again,
    // unless the user asked not to see it.
    shell->trayController()->closeAllClipManagers();
    shell->trayController()->openClipManager();
    window = shell->trayController()->clipManagerWindows().clipManagers().first();
    window->dictationAction()->trigger();
    window->dictationAction()->trigger();
    // One more than before: closing the last window cleared the flag, so the first press in the
    // new window showed the notice again.
    EXPECT_EQ(notices, 2);
    shell->trayController()->closeAllClipManagers();
    // Set while no window is open, when the notice would otherwise be due again; the count
    // therefore has to stay at 2.
    settings->setBool(DefaultsKey::DontShowSpeech, true);
    shell->trayController()->openClipManager();
    window = shell->trayController()->clipManagerWindows().clipManagers().first();
    window->dictationAction()->trigger();
    window->dictationAction()->trigger();
    EXPECT_EQ(notices, 2);
    shell->trayController()->closeAllClipManagers();
}

// When the hook answers false, the shell must go back to its idle state: not running, the icon off
// and no signal posted, since a listener would otherwise wait for a stop that doesn't come.
TEST_F(ApplicationShellServicesTest, ADictationThatCannotStartLeavesNoRecordingBehind)
{
    int starts = 0;
    windows.setDictation = [&](bool start) {
        // Counts only the calls that ask for a start, so the total isn't changed by any call that
        // asks for a stop.
        starts += start ? 1 : 0;
        return false;
    };
    windows.showDictationNotice = [] {};
    createShell();
    QStringList posted;
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationStarted, &owner,
                     [&] { posted << QStringLiteral("dictationStarted"); });
    QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationStopped, &owner,
                     [&] { posted << QStringLiteral("dictationStopped"); });
    shell->trayController()->openClipManager();
    ClipManagerWindow* window =
        shell->trayController()->clipManagerWindows().clipManagers().first();

    window->dictationAction()->trigger();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(shell->isDictationRunning());
    EXPECT_EQ(window->dictationAction()->property("imageName").toString(), "mic_recognition_off");
    EXPECT_TRUE(posted.isEmpty());
    // The next press tries again instead of stopping a recording that isn't.
    window->dictationAction()->trigger();
    // Had the shell believed it was recording, the second press would have asked for a stop and
    // left this at 1.
    EXPECT_EQ(starts, 2);
    shell->trayController()->closeAllClipManagers();
}

// Five entries cover the cases: one past its date, one still valid, two for a file that doesn't
// exist, and one that is no entry at all.
TEST_F(ApplicationShellServicesTest, ExpiredAndMissingSharedFilesAreForgottenAtStartUp)
{
    const QString drive = folders->driveDocumentsFolder();
    ASSERT_TRUE(QDir().mkpath(drive));
    auto makeFile = [&](const QString& name) {
        QFile file(QDir(drive).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("shared");
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl expired = makeFile(QStringLiteral("expired.txt"));
    const QUrl later = makeFile(QStringLiteral("later.txt"));
    // Only the address is made, not the file. Both of its entries have dates in the future, so it
    // is the missing file that gets them dropped.
    const QUrl missing = QUrl::fromLocalFile(QDir(drive).filePath(QStringLiteral("gone.txt")));
    auto entry = [](const QUrl& url, qint64 seconds) {
        return QVariantMap{
            {QStringLiteral("URL"), url.toString()},
            {QStringLiteral("ExpirationDate"), QDateTime::currentDateTime().addSecs(seconds)}};
    };
    settings->setArray(DefaultsKey::QzSharedLink,
                       {entry(expired, -10), entry(later, 3600), entry(missing, 3600),
                        entry(missing, 7200), QStringLiteral("not an entry")});
    createShell();
    shell->pruneSharedLinks();
    EXPECT_FALSE(QFile::exists(expired.toLocalFile()));
    EXPECT_TRUE(QFile::exists(later.toLocalFile()));
    QStringList urls;
    for (const QVariant& value : settings->arrayForKey(DefaultsKey::QzSharedLink))
        urls << value.toMap().value(QStringLiteral("URL")).toString();
    // The empty string is the value that is no entry: read as a map it has no URL. It stays in the
    // list, after the valid one, while the expired entry and both missing ones are gone.
    EXPECT_EQ(urls, QStringList({later.toString(), QString()}));
    // Only the file that is still shared has an expiry planned; the dropped entries leave none
    // behind.
    EXPECT_EQ(sharedLinks->scheduledActivities(), QStringList({"later.txt"}));
}

// The same pruning for copies held on a WebDAV server, run against a real nginx, so the test is
// skipped where that isn't installed.
TEST_F(ApplicationShellServicesTest, ExpiredCopiesOnTheShareServerAreRemovedAtStartUp)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
        GTEST_SKIP() << "nginx is not installed";
    NginxShareServer server;
    QString error;
    ASSERT_TRUE(
        server.start(QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("sec"), &error))
        << qPrintable(error);
    WebDavDrive drive({QUrl(server.davAddress()), QUrl(server.publicAddress()), QStringLiteral("u"),
                       QStringLiteral("pw"), QStringLiteral("sec")});
    QTemporaryDir items;
    QFile source(items.filePath(QStringLiteral("a.zip")));
    source.open(QIODevice::WriteOnly);
    source.write("zipped");
    source.close();
    // Both copies have the same file name and differ only in their folder, "one" or "two", so the
    // listing at the end shows which of them was removed.
    const auto expired =
        drive.storeFile(source.fileName(), QStringLiteral("one"), QStringLiteral("a.zip"));
    const auto later =
        drive.storeFile(source.fileName(), QStringLiteral("two"), QStringLiteral("a.zip"));
    ASSERT_TRUE(expired.isValid() && later.isValid())
        << qPrintable(expired.error) << " " << qPrintable(later.error);
    auto entry = [](const QUrl& url, qint64 seconds) {
        return QVariantMap{
            {QStringLiteral("URL"), url.toString(QUrl::FullyEncoded)},
            {QStringLiteral("ExpirationDate"), QDateTime::currentDateTime().addSecs(seconds)}};
    };
    settings->setArray(DefaultsKey::QzSharedLink,
                       {entry(expired.fileUrl, -10), entry(later.fileUrl, 3600)});
    createShell();
    // Set before the pruning, which needs the drive to remove the expired copy from the server.
    sharedLinks->setDrive(&drive);
    shell->pruneSharedLinks();
    // Removed on a worker: the server answers there.
    ASSERT_TRUE(waitFor(
        [&] { return settings->arrayForKey(DefaultsKey::QzSharedLink).size() == 1; }, 10000));
    // The folder "one" has gone along with its file; the copy still valid is untouched.
    EXPECT_EQ(server.storedEntries(), QStringList({"two", "two/a.zip"}));
    EXPECT_EQ(settings->arrayForKey(DefaultsKey::QzSharedLink)
                  .first()
                  .toMap()
                  .value(QStringLiteral("URL"))
                  .toString(),
              later.fileUrl.toString(QUrl::FullyEncoded));
    EXPECT_EQ(sharedLinks->scheduledActivities(), QStringList({"a.zip"}));
    // The expiry run ends before the drive goes.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
