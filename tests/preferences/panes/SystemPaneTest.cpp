// The System pane: the login item and the taskbar choice follow their boxes
// at once, the update controls, and the trial upload on a fake drive (its
// retries, its refusals, its status on the GUI thread).

#include "PreferencesDesktop.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/desktop/AutostartLoginItem.h"
#include "platform/desktop/FeedUpdater.h"
#include "preferences/system/SystemPane.h"
#include "preferences/system/WebServiceAddressFields.h"
#include "tests/fakes/FakeDriveShare.h"
#include "tests/fakes/FakeUpdater.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Operates the controls of a system pane and checks the settings, files and fakes behind them.
// pane() builds the pane on first use from the fixture's members, so a test sets feedUpdater,
// withDrive or shareDroppedFile before that call. Each call also runs prepareToShow(), which tests
// use to make the controls reread the settings, while m_pane reaches the existing pane without
// that. Uploads go on after the call that starts them, so tests wait with trialEnded() and then
// let the event loop run briefly before reading labels and the recorded statuses.
class SystemPaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    SystemPane& pane()
    {
        if (!m_pane) {
            SystemPaneServices services{
                {settings, guiUpdates, alert, desktopApps, systemClipboard}};
            services.loginItem = &loginItem;
            // The two updaters are different types, so the conditional needs one side cast to
            // their common base.
            services.updater = feedUpdater ? static_cast<Updater*>(feedUpdater.get()) : &updater;
            services.drive = withDrive ? &drive : nullptr;
            services.shareDroppedFile = shareDroppedFile;
            services.showInTaskbar = [this](bool shown) { taskbar << shown; };
            m_pane = std::make_unique<SystemPane>(services);
            // A short pause keeps the tests that run through several link requests fast.
            m_pane->testUpload().setRetryDelay(20);
            // With the pane as context, the lambda runs in the pane's thread and the connection
            // ends when the pane is destroyed.
            QObject::connect(&m_pane->testUpload(), &DriveTestUpload::updated, m_pane.get(),
                             [this](const DriveTestUpload::Update& update) {
                                 updateThreads << QThread::currentThread();
                                 statuses << update.text;
                             });
        }
        // Runs on every call, not just the first: a bare pane(); in a test means "shown again".
        m_pane->prepareToShow();
        return *m_pane;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    bool trialEnded()
    {
        // qWaitFor keeps processing events while it polls. It uses m_pane because pane() would
        // prepare the pane again in the middle of a trial.
        return QTest::qWaitFor([&] { return !m_pane->testUpload().isRunning(); }, 20000);
    }

    // dir belongs to the base class, so it already exists when this initializer and the drive's
    // run. The autostart entry is written below it rather than in the user's own folder.
    AutostartLoginItem loginItem{QStringLiteral("/usr/bin/tessarine-test"),
                                 dir.filePath(QStringLiteral("autostart"))};
    // Drops a file on the pane's drop zone as a file manager does.
    void dropFile(const QString& path)
    {
        // sendEvent() delivers before it returns, so mime data on the stack lives long enough for
        // both events. The pane must have been built already, since m_pane is used directly.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pane->dropZone(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pane->dropZone(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    }

    FakeUpdater updater;
    // When set, the pane drives this one, on the settings, instead.
    std::unique_ptr<FeedUpdater> feedUpdater;
    bool withDrive = true;
    // Copied into the services when the pane is built, so assigning it later has no effect on that
    // pane. A test that needs the answer to change does it through a captured variable.
    std::function<bool(const QString&)> shareDroppedFile;
    FakeDriveShare drive{dir.filePath(QStringLiteral("Drive"))};
    QList<bool> taskbar;
    QStringList statuses;
    QList<QThread*> updateThreads;
    // Declared last, so it is destroyed first, while the login item, updater and drive it was
    // given pointers to still exist.
    std::unique_ptr<SystemPane> m_pane;
};

TEST_F(SystemPaneTest, LaunchAtLoginAddsAndRemovesTheAutostartEntryAtOnce)
{
    pane().loginLaunchBtn()->click();
    EXPECT_EQ(settings.object(DefaultsKey::OpenAtLogin), QVariant(qint64(1)));
    // The entry is looked for on disk right after the click, with no wait: ticking the box has to
    // write it at once, and unticking has to delete it.
    ASSERT_TRUE(QFile::exists(loginItem.entryPath()));
    QFile entry(loginItem.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Exec=")) << text.toStdString();
    EXPECT_EQ(loginItem.launchState(), LoginItem::LaunchState::Show);

    pane().loginLaunchBtn()->click();
    EXPECT_EQ(settings.object(DefaultsKey::OpenAtLogin), QVariant(qint64(0)));
    EXPECT_FALSE(QFile::exists(loginItem.entryPath()));
    EXPECT_EQ(loginItem.launchState(), LoginItem::LaunchState::None);
}

TEST_F(SystemPaneTest, TheTaskbarChoiceIsStoredAndAppliedAtOnceAndTheBoxesFollowTheStore)
{
    pane().showInDockBtn()->click();
    pane().showInDockBtn()->click();
    // One entry per click shows that each change is applied once, on and then off. The extra
    // parentheses keep the macro from splitting its argument at the comma in the braces.
    EXPECT_EQ(taskbar, (QList<bool>{true, false}));
    EXPECT_EQ(settings.object(DefaultsKey::ShowInDock), QVariant(qint64(0)));

    // Any stored value but zero is meant to tick the box, hence a 3 instead of a 1. Further down,
    // zero and a missing key both have to untick.
    settings.setInteger(DefaultsKey::ShowInDock, 3);
    settings.setInteger(DefaultsKey::OpenAtLogin, 1);
    pane();
    EXPECT_TRUE(m_pane->showInDockBtn()->isChecked());
    EXPECT_TRUE(m_pane->loginLaunchBtn()->isChecked());
    settings.setInteger(DefaultsKey::ShowInDock, 0);
    settings.removeObject(DefaultsKey::OpenAtLogin);
    pane();
    EXPECT_FALSE(m_pane->showInDockBtn()->isChecked());
    EXPECT_FALSE(m_pane->loginLaunchBtn()->isChecked());
}

TEST_F(SystemPaneTest, IntervalsSelectTheirItem)
{
    // Each limit belongs to its own item: 86400 gives 0 and 86401 gives 1, 604800 gives 1 and
    // 604801 gives 2. Above 2629800, and at zero or below, the choice falls back to 0. 86400.9
    // still gives 0, so a fraction doesn't push a value over the limit.
    const std::pair<double, int> cases[] = {{-5, 0},      {0, 0},       {86400, 0},
                                            {86401, 1},   {604800, 1},  {604801, 2},
                                            {2629800, 2}, {2629801, 0}, {86400.9, 0}};
    for (const auto& [seconds, index] : cases)
        EXPECT_EQ(SystemPane::intervalIndex(seconds), index) << seconds;
}

// Choosing in "Check:" writes the interval with the type the settings file
// holds it with: the first run's integer stays an integer.
TEST_F(SystemPaneTest, ChoosingAnIntervalKeepsTheTypeOfTheStoredInterval)
{
    const QString key = QStringLiteral("SUScheduledCheckInterval");
    const struct {
        const char* name;
        QVariant stored;
        const char* written;
    } cases[] = {
        {"an integer", QVariant(qint64(604800)), "integer"},
        {"nothing", QVariant(), "integer"},
        {"a real", QVariant(604800.0), "real"},
    };
    // Has to be set before the first pane() call, which chooses between this updater and the fake
    // one.
    feedUpdater =
        std::make_unique<FeedUpdater>(&settings, &presenter, &desktopApps, QStringLiteral("1.0"));
    settings.setBool(QStringLiteral("SUEnableAutomaticChecks"), true);
    // Captures the type tag and the text of the value that follows the key: <integer>86400< gives
    // "integer" and "86400".
    static const QRegularExpression stored(
        QStringLiteral("<key>SUScheduledCheckInterval</key>\\s*<(\\w+)>([^<]*)<"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setObject(key, c.stored);
        pane();
        m_pane->updaterMenu()->setCurrentIndex(0);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // test emits it itself.
        Q_EMIT m_pane->updaterMenu()->activated(0);
        // The assertions read the file itself, so the change has to be written out first.
        settings.synchronize();
        QFile file(settings.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch match = stored.match(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1), QLatin1String(c.written));
        // Compared as a number, so the check doesn't depend on how a real is spelled in the file.
        // Item 0 stands for 86400, whatever interval the row started with.
        EXPECT_EQ(match.captured(2).toDouble(), 86400.0);
        EXPECT_EQ(feedUpdater->updateCheckInterval(), 86400.0);
    }
}

TEST_F(SystemPaneTest, UpdateControlsDriveTheUpdater)
{
    updater.automatic = true;
    updater.interval = 604800;
    pane();
    EXPECT_TRUE(m_pane->checkUpdateBtn()->isChecked());
    EXPECT_TRUE(m_pane->updaterMenu()->isEnabled());
    EXPECT_EQ(m_pane->updaterMenu()->currentIndex(), 1);

    m_pane->updaterMenu()->setCurrentIndex(2);
    Q_EMIT m_pane->updaterMenu()->activated(2);
    // Item 2 writes 2629800, the top of the range that selects item 2, so the choice is found
    // again when the interval is read back.
    EXPECT_EQ(updater.interval, 2629800);
    // The box starts ticked, so this click turns automatic checks off, and the interval pop-up has
    // to be disabled with them.
    m_pane->checkUpdateBtn()->click();
    EXPECT_FALSE(updater.automatic);
    EXPECT_FALSE(m_pane->updaterMenu()->isEnabled());
    m_pane->findChild<QPushButton*>("checkUpdateNowBtn")->click();
    EXPECT_EQ(updater.userChecks, 1);
}

// Ticked, "Check for updates automatically" enables "Check:" showing the
// interval stored, whatever the pop-up showed while it was off; nothing is
// written by it.
TEST_F(SystemPaneTest, TickingAutomaticChecksShowsTheStoredInterval)
{
    const std::pair<double, int> cases[] = {{604800, 1}, {2629800, 2}, {86400, 0}};
    for (const auto& [seconds, index] : cases) {
        SCOPED_TRACE(seconds);
        updater.automatic = false;
        updater.interval = seconds;
        pane();
        ASSERT_FALSE(m_pane->updaterMenu()->isEnabled());
        m_pane->checkUpdateBtn()->click();
        EXPECT_TRUE(updater.automatic);
        EXPECT_TRUE(m_pane->updaterMenu()->isEnabled());
        EXPECT_EQ(m_pane->updaterMenu()->currentIndex(), index);
        // Ticking may only switch the checks on; the interval must come out exactly as it went in.
        EXPECT_EQ(updater.interval, seconds);
        // Unticks the box again, so that the next row also starts from the off state.
        m_pane->checkUpdateBtn()->click();
    }
}

TEST_F(SystemPaneTest, ATrialCopiesPublishesAfterRetriesAndShowsTheLink)
{
    const QString source = file("note.txt", "shared words");
    // Three failures leave the fourth request to succeed, within the five attempts a trial has.
    drive.failNextLinks(3);
    pane().uploadFileToDrive(source);
    // Read before the event loop has run again, so the text and the progress bar have to be set by
    // the call itself.
    EXPECT_EQ(m_pane->progressLbl()->text(), "Uploading...");
    EXPECT_FALSE(m_pane->urlProgress()->isHidden());
    ASSERT_TRUE(trialEnded());
    // Gives the event loop a turn, so that a last status still queued for the pane arrives before
    // the labels are read.
    QTest::qWait(10);
    EXPECT_FALSE(m_pane->linkField()->isHidden());
    EXPECT_TRUE(m_pane->progressLbl()->isHidden());
    const QStringList calls = drive.calls();
    ASSERT_EQ(calls.size(), 5); // one copy, four link requests
    // Only the shape of the folder name is checked, four digits and then five pairs with their
    // separators; the file keeps its own name inside it.
    EXPECT_TRUE(
        QRegularExpression("^store \\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d/note\\.txt$")
            .match(calls.front())
            .hasMatch())
        << calls.front().toStdString();
    EXPECT_EQ(statuses.mid(0, 2), (QStringList{"Uploading...", "Generating public link..."}));
    // The last status of a successful trial is the link itself, so the field has to show that
    // text.
    EXPECT_EQ(m_pane->linkField()->text(), statuses.back());
    for (QThread* thread : updateThreads)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST_F(SystemPaneTest, ATrialGivesUpAfterFiveLinkRequestsAndSaysWhy)
{
    // Nine failures are more than the five attempts, so every request fails: one copy and five
    // link requests make six calls.
    drive.failNextLinks(9, "The server is busy");
    pane().uploadFileToDrive(file("a.txt", "x"));
    ASSERT_TRUE(trialEnded());
    QTest::qWait(10);
    EXPECT_EQ(drive.calls().size(), 1 + DriveTestUpload::kPublishAttempts);
    EXPECT_FALSE(m_pane->progressLbl()->isHidden());
    EXPECT_EQ(m_pane->progressLbl()->text(), "No link after 5 tries: The server is busy");
    EXPECT_TRUE(m_pane->linkField()->isHidden());
}

TEST_F(SystemPaneTest, FilesThatCantBeSharedAndAMissingDriveAreRefusedWithAMessage)
{
    // Opening a pipe for reading blocks until somebody writes to it, so this file has to be
    // refused by its type before it is opened.
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString withNewline = file("two\nlines.txt", "x");
    struct Case {
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "Only a regular file"},
        {file("empty.txt", ""), "empty"},
        {dir.filePath("gone.txt"), "isn't there"},
        {withNewline, "line break"},
        {dir.path(), "Only a regular file"},
    };
    for (const Case& c : cases) {
        statuses.clear();
        pane().uploadFileToDrive(c.path);
        // These refusals come straight from the call: without any waiting, no trial is running and
        // exactly one status has arrived.
        EXPECT_FALSE(m_pane->testUpload().isRunning());
        ASSERT_EQ(statuses.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(statuses.front().contains(c.says)) << statuses.front().toStdString();
        EXPECT_EQ(m_pane->progressLbl()->text(), statuses.front());
    }
    EXPECT_TRUE(drive.calls().isEmpty());

    // A drive that can't be used is found on the worker (its answer may wait
    // for the keyring), and nothing is copied.
    drive.setAvailable(false);
    statuses.clear();
    pane().uploadFileToDrive(file("fine.txt", "x"));
    ASSERT_TRUE(trialEnded());
    QTest::qWait(10);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.back().contains("Sharing isn't set up")) << statuses.back().toStdString();
    EXPECT_EQ(m_pane->progressLbl()->text(), statuses.back());
    EXPECT_TRUE(drive.calls().isEmpty());
    // Without this check, an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(drive.availabilityThreads().isEmpty());
    for (QThread* thread : drive.availabilityThreads())
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(SystemPaneTest, AStoreFailureIsShownAndAPaneGoneMidTrialIsSafe)
{
    drive.setStoreError("The drive is full");
    pane().uploadFileToDrive(file("b.txt", "x"));
    ASSERT_TRUE(trialEnded());
    QTest::qWait(10);
    EXPECT_EQ(m_pane->progressLbl()->text(), "Upload failed: The drive is full");

    drive.setStoreError(QString());
    // Four failures with pauses of 300 ms keep the trial busy for about 1200 ms, so the pane
    // destroyed after 50 ms goes while it is still retrying. The 1500 ms wait below outlasts those
    // pauses.
    drive.failNextLinks(4);
    m_pane->testUpload().setRetryDelay(300);
    m_pane->uploadFileToDrive(file("c.txt", "x"));
    QTest::qWait(50);
    m_pane.reset();
    // The worker finds nobody to tell; nothing breaks.
    QTest::qWait(1500);
    // Lets jobs in the global pool finish, for up to five seconds, before the fixture destroys the
    // fake drive.
    QThreadPool::globalInstance()->waitForDone(5000);
}

TEST_F(SystemPaneTest, ADroppedFileGoesToTheSharingWindowOrElseToTheTrial)
{
    const QString note = file("dropped note.txt", "words");
    QStringList handed;
    bool windowThere = true;
    // The answer decides the route: true means the window took the file, false hands it to the
    // pane's own trial. The pane keeps a copy that refers to these locals, so no drop may happen
    // after the test body ends.
    shareDroppedFile = [&](const QString& path) {
        if (windowThere)
            handed << path;
        return windowThere;
    };
    // The pane gets a null drive, unlike the drive set unavailable in the refusal test. The
    // refusal then comes at once, which is why the statuses below are read without waiting.
    withDrive = false;
    pane();
    dropFile(note);
    EXPECT_EQ(handed, QStringList{note});
    EXPECT_TRUE(statuses.isEmpty());
    // The path is shown even though the sharing window took the file.
    EXPECT_TRUE(m_pane->dropZone()->localPathLabel()->text().startsWith("File Path is file://"));

    // No sharing window: the pane's own trial says sharing isn't set up.
    windowThere = false;
    dropFile(note);
    EXPECT_EQ(handed.size(), 1);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_TRUE(statuses.front().contains("Sharing isn't set up"));
    EXPECT_EQ(m_pane->progressLbl()->text(), statuses.front());
    EXPECT_TRUE(drive.calls().isEmpty());
}

// The translation service's and the AI chat page's addresses: stored when
// they pass the check their feature makes, refused with its reason when not
// (the setting keeps its value), removed when emptied.
TEST_F(SystemPaneTest, WebServiceAddressesAreStoredOnlyWhenTheirFeatureCanUseThem)
{
    // The rows run in order and build on each other: a refused address expects the value the row
    // before it left in the settings. Plain http is refused for a named translation host but taken
    // for the loopback address, while the chat page takes it for a named host too. The member
    // pointer picks the field each row types into.
    const struct {
        QLineEdit* (WebServiceAddressFields::*field)() const;
        QLatin1StringView key;
        QString typed;
        QString stored;  // the setting afterwards; empty: none
        QString problem; // a part of the line shown; empty: none shown
    } cases[] = {
        {&WebServiceAddressFields::translationField,
         DefaultsKey::TranslationServiceAddress,
         "https://translate.example.org:8443",
         "https://translate.example.org:8443",
         {}},
        {&WebServiceAddressFields::translationField, DefaultsKey::TranslationServiceAddress,
         "http://translate.example.org", "https://translate.example.org:8443",
         "The translation service address \"http://translate.example.org\" does not use HTTPS."},
        {&WebServiceAddressFields::translationField, DefaultsKey::TranslationServiceAddress,
         "no address", "https://translate.example.org:8443", "is not a web address"},
        {&WebServiceAddressFields::translationField,
         DefaultsKey::TranslationServiceAddress,
         "http://127.0.0.1:9000",
         "http://127.0.0.1:9000",
         {}},
        {&WebServiceAddressFields::translationField,
         DefaultsKey::TranslationServiceAddress,
         "",
         {},
         {}},
        {&WebServiceAddressFields::chatPageField,
         DefaultsKey::AIChatPageAddress,
         "http://chat.example.org/c",
         "http://chat.example.org/c",
         {}},
        {&WebServiceAddressFields::chatPageField, DefaultsKey::AIChatPageAddress, "ftp://x/y",
         "http://chat.example.org/c",
         "The AI chat page address \"ftp://x/y\" is not a web address."},
        {&WebServiceAddressFields::chatPageField, DefaultsKey::AIChatPageAddress, "", {}, {}},
    };
    WebServiceAddressFields* group = pane().webServices();
    ASSERT_NE(group, nullptr);
    for (const auto& c : cases) {
        QLineEdit* field = (group->*c.field)();
        field->setFocus();
        field->selectAll();
        // Clears what the previous row left, so only the new text is in the field. In the rows
        // with nothing to type, Return then commits an empty field, which has to remove the key.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        const std::string what = c.typed.toStdString();
        // A second Settings object on the same file shows that the value has reached the disk and
        // isn't only held in memory.
        EXPECT_EQ(Settings(settings.filePath()).stringForKey(c.key), c.stored) << what;
        EXPECT_EQ(settings.contains(c.key), !c.stored.isEmpty()) << what;
        // The pane is never shown in this test, so isVisible() would be false regardless;
        // isVisibleTo() tells whether the label would appear if the group did.
        EXPECT_EQ(group->problemLabel()->isVisibleTo(group), !c.problem.isEmpty()) << what;
        if (!c.problem.isEmpty())
            EXPECT_TRUE(group->problemLabel()->text().contains(c.problem))
                << group->problemLabel()->text().toStdString();
    }

    // Shown again, the fields hold the settings.
    settings.setString(DefaultsKey::TranslationServiceAddress, QStringLiteral("https://t.example"));
    settings.setString(DefaultsKey::AIChatPageAddress, QStringLiteral("https://c.example/"));
    // Only the settings were changed, so it is this call that has to bring both fields up to date.
    pane();
    EXPECT_EQ(group->translationField()->text(), QStringLiteral("https://t.example"));
    EXPECT_EQ(group->chatPageField()->text(), QStringLiteral("https://c.example/"));
    EXPECT_FALSE(group->problemLabel()->isVisibleTo(group));
}

TEST_F(SystemPaneTest, EachWebServiceFieldIsReachedByItsLabelsMnemonic)
{
    SystemPane& shown = pane();
    shown.show();
    shown.activateWindow();
    // Mnemonics are shortcuts, which Qt triggers only in the active window, so the keys must not
    // be sent before the pane is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    const std::pair<Qt::Key, QWidget*> rows[] = {
        {Qt::Key_T, shown.webServices()->translationField()},
        {Qt::Key_H, shown.webServices()->chatPageField()},
    };
    for (const auto& [key, field] : rows) {
        // The key goes to the pane, not to the field, so the focus can only get there through the
        // label's mnemonic: Alt+T for the translation address, Alt+H for the chat page.
        QTest::keyClick(&shown, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << QKeySequence(key).toString().toStdString();
    }
}

} // namespace
