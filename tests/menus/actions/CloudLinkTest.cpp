/*
 * Runs the cloud link menu item from trigger to outcome against a fake drive that stores its files
 * below a folder of the test. A test builds a clip menu, triggers the item, waits for
 * ClipCloudLink to signal or drop the run, then compares the drive folder, the history, the
 * alerts, the shared link setting and the action count. The base SetUp has to run first, because
 * the drive, the expiry and the link object are built from its folder and settings.
 */
#include "ActionMenuFixture.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/cloudlink/ClipCloudLink.h"
#include "tests/fakes/FakeDriveShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class CloudLinkTest : public ActionMenuFixture {
protected:
    void SetUp() override
    {
        ActionMenuFixture::SetUp();
        driveFolder = folder.filePath(QStringLiteral("Drive/Documents"));
        drive = std::make_unique<FakeDriveShare>(driveFolder);
        expiry = std::make_unique<SharedLinkExpiry>(*settings, driveFolder);
        makeLinks(drive.get());
    }

    void TearDown() override
    {
        // The link object was built from the fixture's settings, alert, store and temporary files,
        // so it is destroyed before the base class takes its turn.
        links.reset();
        ActionMenuFixture::TearDown();
    }

    // Replaces the link object; a null drive plays a desktop without one. The assignment destroys
    // the previous object, so services->cloudLink has to be pointed at the new one before the item
    // is triggered again.
    void makeLinks(DriveShare* withDrive)
    {
        links = std::make_unique<ClipCloudLink>(ClipCloudLinkServices{
            *settings, *alert, *store, *temporaryFiles, withDrive, expiry.get()});
        // A small delay keeps the runs that retry well inside the time the tests wait.
        links->setRetryDelay(0.05);
        services->cloudLink = links.get();
    }

    // Chooses the item and waits for the run to end.
    bool share(ClipMenuActions* actions)
    {
        // The argument plays no part: the item comes from the current menu, so callers may pass
        // nullptr.
        Q_UNUSED(actions);
        bool ended = false;
        bool succeeded = false;
        QObject::connect(links.get(), &ClipCloudLink::runFinished, links.get(),
                         [&](bool ok, const QUrl&) {
                             ended = true;
                             succeeded = ok;
                         });
        item(menu.get(), ActionTitle::cloudLink())->trigger();
        // The running count may already be zero while the signal is still to come, so a second
        // wait holds out for the signal itself. Without a signal the result stays false.
        waitFor([&] { return ended || links->runningCount() == 0; }, 15000);
        waitFor([&] { return ended; }, 15000);
        return succeeded;
    }

    // Looks exactly one level down: b.txt in subfolder a comes back as a/b.txt, relative to
    // driveFolder, while files directly in driveFolder are left out.
    QStringList storedFiles() const
    {
        QStringList files;
        QDir root(driveFolder);
        for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(root.filePath(sub)).entryList(QDir::Files))
                files << sub + QLatin1Char('/') + file;
        return files;
    }

    QString driveFolder;
    std::unique_ptr<FakeDriveShare> drive;
    std::unique_ptr<SharedLinkExpiry> expiry;
    std::unique_ptr<ClipCloudLink> links;
};

// A file that can't be opened gives the same empty result as an empty file, so a comparison with
// known text fails in both cases.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(CloudLinkTest, TheLinkOfATextClipBecomesTheNewestHistoryClip)
{
    // Taken before the run and compared at the end: the link has to enter the history without
    // being written to the clipboard.
    const qint64 writes = host.board.writes().size();
    ClipMenuActions* actions = buildText(QStringLiteral("hello"));
    ASSERT_TRUE(share(actions));

    const QStringList files = storedFiles();
    ASSERT_EQ(files.size(), 1);
    // The pattern ends at the slash, so it fixes the form of the dated subfolder and leaves the
    // file name open.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d/"))
            .match(files.first())
            .hasMatch())
        << files.first().toStdString();
    const QString stored = driveFolder + QLatin1Char('/') + files.first();
    EXPECT_EQ(contentOf(stored), "hello");

    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ASSERT_FALSE(history.empty());
    // The fake derives a link from the stored file's address, so the expected text can be worked
    // out here without asking the drive again.
    const QString link = FakeDriveShare::linkFor(QUrl::fromLocalFile(stored)).toString();
    EXPECT_EQ(history.front().clipText, link);
    EXPECT_EQ(history.front().category, QStringLiteral("URL"));
    EXPECT_EQ(history.front().clipDictionary().value(QString(ClipboardType::String)),
              link.toUtf8());
    EXPECT_EQ(host.board.writes().size(), writes);
    EXPECT_EQ(actionCount(), 1);

    // Recorded with its expiry a day ahead, so the file goes when the link does.
    const QVariantList shared = settings->arrayForKey(DefaultsKey::QzSharedLink);
    ASSERT_EQ(shared.size(), 1);
    const QVariantMap entry = shared.first().toMap();
    EXPECT_EQ(entry.value(QStringLiteral("URL")).toString(),
              QUrl::fromLocalFile(stored).toString(QUrl::FullyEncoded));
    // One day is 86400 seconds. The slack of 30 covers the time between recording the entry and
    // this check.
    const qint64 ahead = QDateTime::currentDateTime().secsTo(
        entry.value(QStringLiteral("ExpirationDate")).toDateTime());
    EXPECT_NEAR(double(ahead), 86400.0, 30.0);
    EXPECT_EQ(expiry->scheduledActivities(), QStringList{QFileInfo(stored).fileName()});
    // Our own copy was only the way into the drive.
    for (const QString& file :
         QDir(folders->privateTemporaryFolder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_NE(contentOf(folders->privateTemporaryFolder() + QLatin1Char('/') + file), "hello");
}

TEST_F(CloudLinkTest, AnImageClipPublishesItsPictureNeverAStaleText)
{
    // A text clip is shared first so that text carried over into the image run would show up as
    // the second file.
    buildText(QStringLiteral("older text"));
    ASSERT_TRUE(share(nullptr));
    buildImage(testImage(16, 8, Qt::magenta));
    ASSERT_TRUE(share(nullptr));
    QStringList files = storedFiles();
    ASSERT_EQ(files.size(), 2);
    const QString png = files.filter(QStringLiteral(".png")).value(0);
    ASSERT_FALSE(png.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
    const QImage published(driveFolder + QLatin1Char('/') + png, "PNG");
    EXPECT_EQ(published.size(), QSize(16, 8));
    EXPECT_EQ(published.pixelColor(1, 1), QColor(Qt::magenta));
    EXPECT_EQ(actionCount(), 2);
}

TEST_F(CloudLinkTest, FailingLinksAreAskedForABoundedNumberOfTimesThenReported)
{
    // With a limit of N attempts, N - 1 are refused and the last one succeeds, so N calls are
    // logged and no alert is raised.
    drive->failNextLinks(ClipCloudLink::kMaxLinkAttempts - 1);
    buildText(QStringLiteral("eventually"));
    ASSERT_TRUE(share(nullptr));
    EXPECT_EQ(drive->calls().filter(QStringLiteral("link ")).size(),
              ClipCloudLink::kMaxLinkAttempts);
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Queues more failures than the run may use up, so that none of its attempts succeeds.
    drive->failNextLinks(100, QStringLiteral("server unreachable"));
    const std::vector<Clip> before = clipsOf(QStringLiteral("History"));
    buildText(QStringLiteral("never"));
    EXPECT_FALSE(share(nullptr));
    // The drive's call log isn't cleared between the runs, so the second full set of attempts
    // brings the total to twice the limit.
    EXPECT_EQ(drive->calls().filter(QStringLiteral("link ")).size(),
              2 * ClipCloudLink::kMaxLinkAttempts);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Error"));
    EXPECT_TRUE(
        alerts.requests.first().informativeText.contains(QStringLiteral("server unreachable")));
    EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), before.size());
    // The one entry is that of the first run; a run without a link records nothing.
    EXPECT_EQ(settings->arrayForKey(DefaultsKey::QzSharedLink).size(), 1);
    // The copy reached the drive, so the action was used.
    EXPECT_EQ(actionCount(), 2);
}

TEST_F(CloudLinkTest, ACopyThatFailsIsReportedAndNotCounted)
{
    // The failure comes at the storing step, so unlike a failed link it leaves the action count at
    // 0.
    drive->setStoreError(QStringLiteral("disk full"));
    buildText(QStringLiteral("x"));
    EXPECT_FALSE(share(nullptr));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("disk full")));
    EXPECT_EQ(actionCount(), 0);
    EXPECT_TRUE(settings->arrayForKey(DefaultsKey::QzSharedLink).isEmpty());
}

TEST_F(CloudLinkTest, WithoutADriveTheItemSaysSharingIsNotSetUp)
{
    // There are two ways to lack a drive: no drive object at all, and one that reports itself as
    // not available. Both have to lead to the same message.
    for (bool noDrive : {true, false}) {
        alerts.requests.clear();
        if (noDrive)
            makeLinks(nullptr);
        else {
            makeLinks(drive.get());
            drive->setAvailable(false);
        }
        buildText(QStringLiteral("x"));
        item(menu.get(), ActionTitle::cloudLink())->trigger();
        // There is no wait before this check: the alert has to be there when trigger returns, with
        // no run left behind.
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Sharing isn't set up"));
        EXPECT_EQ(links->runningCount(), 0);
    }
    EXPECT_TRUE(drive->calls().isEmpty());
    EXPECT_EQ(actionCount(), 0);
}

TEST_F(CloudLinkTest, TwoRunsAtOnceKeepTheirOwnFiles)
{
    buildText(QStringLiteral("first"));
    ClipMenuActions* second = nullptr;
    int ended = 0;
    QObject::connect(links.get(), &ClipCloudLink::runFinished, links.get(), [&] { ++ended; });
    item(menu.get(), ActionTitle::cloudLink())->trigger();
    // The first menu is moved aside to stay alive while its run may still be going on, since
    // building the next clip sets the menu again.
    auto firstMenu = std::move(menu);
    second = buildText(QStringLiteral("second"));
    Q_UNUSED(second);
    item(menu.get(), ActionTitle::cloudLink())->trigger();
    ASSERT_TRUE(waitFor([&] { return ended == 2; }, 15000));
    QStringList contents;
    for (const QString& file : storedFiles())
        contents << QString::fromUtf8(contentOf(driveFolder + QLatin1Char('/') + file));
    // Sorted so that the result doesn't depend on which run ended first or how the folders are
    // named.
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(settings->arrayForKey(DefaultsKey::QzSharedLink).size(), 2);
}
