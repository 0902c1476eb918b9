// The drive check and the configured drive, with the share server's secrets
// in a real keyring (gnome-keyring-daemon on the test's own bus).

#include "KeyringDaemon.h"
#include "Tools.h"

#include "app/sharing/DriveCheck.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "platform/drive/ConfiguredDrive.h"
#include "platform/drive/ShareServerSecrets.h"
#include "platform/secrets/ModuleSecretStore.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeSecretStore.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A keyring whose answers wait until the test opens it; it notes the
// threads that asked.
class GatedSecretStore : public FakeSecretStore {
public:
    // Notes the calling thread and then holds it until open() has been called. The wait gives up
    // the mutex while it sleeps, so askedOn() and open() can still get in, and the loop tests
    // m_open again because a wait may end without the gate being open.
    Lookup lookup(const SecretKey& key) override
    {
        {
            QMutexLocker locker(&m_gateMutex);
            // Noted before the wait, so a test can tell from askedOn() that a lookup has arrived
            // while its answer is still held back.
            m_askedOn << QThread::currentThread();
            while (!m_open)
                m_opened.wait(&m_gateMutex);
        }
        // Runs after the inner scope has released the gate mutex, so the real lookup never holds
        // up askedOn() or open().
        return FakeSecretStore::lookup(key);
    }
    // Opens the gate for good: nothing sets m_open back to false, so later lookups pass without
    // waiting.
    void open()
    {
        QMutexLocker locker(&m_gateMutex);
        m_open = true;
        m_opened.wakeAll();
    }
    QList<QThread*> askedOn() const
    {
        QMutexLocker locker(&m_gateMutex);
        return m_askedOn;
    }

private:
    // Mutable because askedOn() is const and still has to lock it.
    mutable QMutex m_gateMutex;
    QWaitCondition m_opened;
    bool m_open = false;
    // The pointers are only compared, never followed, so it does not matter whether a thread still
    // exists when the test looks at them.
    QList<QThread*> m_askedOn;
};

// One keyring daemon serves the whole suite, while settings, alert, drive and check are built anew
// for each test. The check is tried through its callbacks, the requests noted by the fake
// presenter and the count of sync pane openings.
class DriveCheckTest : public ::testing::Test {
protected:
    // Only records whether the daemon came up; SetUp() asserts it, so each test fails with the
    // daemon's own error text instead of running without a keyring.
    static void SetUpTestSuite()
    {
        daemon = new KeyringDaemon;
        QString error;
        started = daemon->start(&error);
        startError = error;
    }
    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started) << qPrintable(startError);
        // The order follows the dependencies: the alert and the drive use the settings, and the
        // check uses both of them. The members are declared in the same order, so they are
        // destroyed in reverse and the check goes first.
        settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("settings.plist")));
        alert = std::make_unique<Alert>(&alerts, settings.get());
        drive = std::make_unique<ConfiguredDrive>(*settings, &keyring,
                                                  dir.filePath(QStringLiteral("Drive/Documents")));
        check = std::make_unique<DriveCheck>(*drive, *alert, [this] { ++syncPaneOpened; });
        // The keyring outlives a single test, so secrets stored by an earlier one would still be
        // found here.
        keyring.remove(ShareServerSecrets::passwordKey(kServer, QStringLiteral("ann")));
        keyring.remove(ShareServerSecrets::linkSecretKey(kServer));
    }

    // Runs the check to its answer: true when the share may go ahead, false
    // once the user has been told why not. Either answer comes, never both.
    bool runCheck(DriveCheck& driveCheck)
    {
        bool proceeded = false;
        bool declined = false;
        driveCheck.checkDriveEnabled([&] { proceeded = true; }, [&] { declined = true; });
        // The answer may come after checkDriveEnabled() has returned, because the secrets are read
        // on a worker, so the flags cannot be tested at once.
        EXPECT_TRUE(waitFor([&] { return proceeded || declined; }));
        // Exactly one flag must be set. This also fails when the wait ran out and both are still
        // false.
        EXPECT_NE(proceeded, declined);
        return proceeded;
    }

    // Sets the addresses and the user only. The password and the link secret belong to the
    // keyring, and each test decides which of them are there.
    void setServer()
    {
        settings->setObject(DefaultsKey::ShareServerAddress, kServer);
        settings->setObject(DefaultsKey::SharePublicAddress,
                            QStringLiteral("https://files.example/s/"));
        settings->setObject(DefaultsKey::ShareServerUser, QStringLiteral("ann"));
    }

    static inline KeyringDaemon* daemon = nullptr;
    static inline bool started = false;
    static inline QString startError;
    const QString kServer = QStringLiteral("https://files.example/dav/");

    // Declared first and so destroyed last, after the objects that were given paths inside it.
    QTemporaryDir dir;
    ModuleSecretStore keyring;
    FakeAlertPresenter alerts;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Alert> alert;
    std::unique_ptr<ConfiguredDrive> drive;
    std::unique_ptr<DriveCheck> check;
    int syncPaneOpened = 0;
};

TEST_F(DriveCheckTest, WithoutServerTheLocalNoticeComesOncePerRunUntilSuppressed)
{
    EXPECT_TRUE(runCheck(*check));
    EXPECT_TRUE(runCheck(*check));
    // Two checks by the same object give one notice, so the second passed in silence.
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Links open on this computer only"));
    EXPECT_FALSE(alerts.requests[0].suppressionKey.isEmpty());
    EXPECT_FALSE(drive->usesServer());

    // The next run: shown again unless "Don't show again" was ticked.
    alerts.queueAnswer(0, true);
    // A new DriveCheck stands for a new run, as the memory of having shown the notice does not
    // pass from one object to the next. The ticked suppression does, through the shared settings:
    // the count goes from 1 to 2 with this object and stays at 2 with the third.
    DriveCheck second(*drive, *alert, {});
    EXPECT_TRUE(runCheck(second));
    DriveCheck third(*drive, *alert, {});
    EXPECT_TRUE(runCheck(third));
    EXPECT_EQ(alerts.requests.size(), 2);
}

TEST_F(DriveCheckTest, ServerLackingItsSecretsFailsWithTheAlertThatOpensTheSyncPane)
{
    setServer();
    struct Case {
        bool password;
        bool secret;
        int button;
        bool passes;
    };
    // Columns are password, link secret, the button pressed and whether the check passes. Each
    // single secret is tried alone, so neither is enough without the other, and row two presses
    // Cancel to show that the pane then stays closed.
    const Case cases[] = {{false, false, 0, false},
                          {true, false, 1, false},
                          {false, true, 0, false},
                          {true, true, 0, true}};
    int expectedOpened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.password << c.secret);
        // Cleared for each row, so the count of one below speaks of this row alone.
        alerts.requests.clear();
        keyring.remove(ShareServerSecrets::passwordKey(kServer, QStringLiteral("ann")));
        keyring.remove(ShareServerSecrets::linkSecretKey(kServer));
        if (c.password) {
            // The test takes an empty string from store() as success; any text would be shown as
            // the failure.
            ASSERT_EQ(keyring.store(ShareServerSecrets::passwordKey(kServer, QStringLiteral("ann")),
                                    QString::fromLatin1(ShareServerSecrets::kPasswordLabel),
                                    QStringLiteral("pw")),
                      QString());
        }
        if (c.secret) {
            ASSERT_EQ(keyring.store(ShareServerSecrets::linkSecretKey(kServer),
                                    QString::fromLatin1(ShareServerSecrets::kLinkSecretLabel),
                                    QStringLiteral("sec")),
                      QString());
        }
        // In the last row no alert appears, so its queued answer is not used.
        alerts.queueAnswer(c.button);
        EXPECT_EQ(runCheck(*check), c.passes);
        EXPECT_EQ(drive->isAvailable(), c.passes);
        if (c.passes) {
            EXPECT_TRUE(alerts.requests.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Cloud Drive Not Enabled"));
        EXPECT_EQ(alerts.requests[0].buttons, QStringList({"Open Sync Preferences", "Cancel"}));
        if (c.button == 0)
            ++expectedOpened;
        // The counter runs on over the rows, so it is compared with a running total: 1 after the
        // first row, still 1 after Cancel, 2 after the third.
        EXPECT_EQ(syncPaneOpened, expectedOpened);
    }
}

TEST_F(DriveCheckTest, PlainHttpServerElsewhereIsRefused)
{
    setServer();
    settings->setObject(DefaultsKey::ShareServerAddress,
                        QStringLiteral("http://files.example/dav/"));
    // The secret keys are made from the server address, so both secrets are stored under the http
    // one. With nothing missing, the refusal must come from the address itself.
    const QString server = QStringLiteral("http://files.example/dav/");
    keyring.store(ShareServerSecrets::passwordKey(server, QStringLiteral("ann")), QString(),
                  QStringLiteral("pw"));
    keyring.store(ShareServerSecrets::linkSecretKey(server), QString(), QStringLiteral("sec"));
    EXPECT_FALSE(runCheck(*check));
    EXPECT_TRUE(drive->serverProblem().contains(QStringLiteral("https://")));
}

TEST_F(DriveCheckTest, TheKeyringIsReadOnAWorkerAndTheAnswerComesBackToTheGuiThread)
{
    setServer();
    GatedSecretStore gated;
    // Storing does not pass the gate, so the secrets can be put in while it is still closed.
    gated.store(ShareServerSecrets::passwordKey(kServer, QStringLiteral("ann")), QString(),
                QStringLiteral("pw"));
    gated.store(ShareServerSecrets::linkSecretKey(kServer), QString(), QStringLiteral("sec"));
    ConfiguredDrive gatedDrive(*settings, &gated, dir.filePath(QStringLiteral("Drive")));
    DriveCheck gatedCheck(gatedDrive, *alert, {});

    QThread* proceededOn = nullptr;
    gatedCheck.checkDriveEnabled([&] { proceededOn = QThread::currentThread(); });
    // The check came back while the keyring still keeps its answer.
    EXPECT_EQ(proceededOn, nullptr);
    // Waits until the worker is held inside lookup(), so the gate is opened with a read under way.
    ASSERT_TRUE(waitFor([&] { return !gated.askedOn().isEmpty(); }));
    gated.open();
    ASSERT_TRUE(waitFor([&] { return proceededOn != nullptr; }));
    EXPECT_EQ(proceededOn, QThread::currentThread());
    EXPECT_TRUE(alerts.requests.isEmpty());
    const QList<QThread*> askedOn = gated.askedOn();
    // One lookup for the password and one for the link secret.
    EXPECT_EQ(askedOn.size(), 2);
    for (QThread* thread : askedOn)
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(DriveCheckTest, ACheckThatGoesWhileTheKeyringWaitsNeitherProceedsNorAlerts)
{
    setServer();
    GatedSecretStore gated;
    ConfiguredDrive gatedDrive(*settings, &gated, dir.filePath(QStringLiteral("Drive")));
    int proceeded = 0;
    // Declared outside the block so that it outlives the check and can be joined afterwards.
    std::thread opener;
    {
        // The sync pane callback adds to the same counter as the proceed callback, so a late call
        // of either one shows.
        DriveCheck doomed(gatedDrive, *alert, [&] { ++proceeded; });
        doomed.checkDriveEnabled([&] { ++proceeded; });
        EXPECT_TRUE(waitFor([&] { return !gated.askedOn().isEmpty(); }));
        // The keyring answers only while the check is being destroyed.
        opener = std::thread([&] {
            // The delay lets the main thread leave the block and begin destroying the check while
            // the keyring is still closed. The gate is opened from another thread because the main
            // one may be busy in the destructor.
            QThread::msleep(100);
            gated.open();
        });
    }
    opener.join();
    // The condition never holds, so this just gives a stray callback 200 ms to arrive before the
    // counts are read.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(proceeded, 0);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(DriveCheckTest, WhetherTheServerHoldsAFileIsToldWithoutTheKeyring)
{
    setServer();
    FakeSecretStore counted;
    ConfiguredDrive countedDrive(*settings, &counted, dir.filePath(QStringLiteral("Drive")));
    // Only the address decides: a URL below the server's address is held, while another host or a
    // local file is not.
    EXPECT_TRUE(countedDrive.holdsStoredFile(QUrl(kServer + QStringLiteral("f/a.zip"))));
    EXPECT_FALSE(countedDrive.holdsStoredFile(
        QUrl(QStringLiteral("https://elsewhere.example/dav/f/a.zip"))));
    EXPECT_FALSE(
        countedDrive.holdsStoredFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.zip")))));
    EXPECT_EQ(counted.lookups(), 0);
    // What does need the secrets still reads them.
    EXPECT_FALSE(countedDrive.serverProblem().isEmpty());
    // Both secrets are looked up once each, which also proves that the counter works and the zero
    // above means something.
    EXPECT_EQ(counted.lookups(), 2);
}

} // namespace
