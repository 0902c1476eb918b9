/*
 * Runs automatic backups of a small store into a temporary folder and checks what is left on disk,
 * in the reports and in the settings. The fixture builds the backup on the base fixture's stack
 * and settings and collects what its finished signal delivers. Most tests arrange the target
 * folder first, call runBackup, then read the latest report, the run folder's path and the
 * recorded date. Together they pin one order of events: the sets are written, and only a completed
 * run records its date and removes older runs. Pruning is also called directly, without a backup,
 * to test which folders it picks.
 */
#include "FolderTestSupport.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/folders/AutomaticBackup.h"
#include "store/folders/ClipSetFolderFormat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

class AutomaticBackupTest : public FolderTest {
protected:
    void SetUp() override
    {
        // The base must go first, because the next line dereferences the stack and settings that
        // the backup works on.
        FolderTest::SetUp();
        backup = std::make_unique<AutomaticBackup>(*stack, *settings);
        QObject::connect(backup.get(), &AutomaticBackup::finished,
                         [this](const ClipSetFolderWriteReport& report, const QString& run) {
                             reports.append(report);
                             runFolders.append(run);
                         });
        const ClipSet work = addSet("Work", at("2024-01-01T00:00:00Z"));
        addTextClip(work, "kept safe", at("2024-01-02T00:00:00Z"));
        // Zero stands for no backup so far, so a test can take any value above it as proof that a
        // run recorded its date.
        settings->setDouble(DefaultsKey::LastBackupDate, 0);
    }
    void TearDown() override
    {
        // The backup was built on the base fixture's stack and settings, so it has to be gone
        // before the base tears those down.
        backup.reset();
        FolderTest::TearDown();
    }

    // True means that the run ended, not that it succeeded, so callers still have to check the
    // report. Comparing with the earlier report count makes a second call in one test wait for its
    // own report. The wait also covers isRunning, so that another run could start at once.
    bool runBackup()
    {
        const qsizetype before = reports.size();
        if (!backup->runAutomaticBackup(target))
            return false;
        return settle([&] { return reports.size() > before && !backup->isRunning(); });
    }

    // The assertion returns from this helper only; a test that calls it records the failure and
    // carries on.
    void makeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }

    QString target = folder.filePath("Backups");
    QString parent = folder.filePath("Backups/TessarineBackup");
    std::unique_ptr<AutomaticBackup> backup;
    QList<ClipSetFolderWriteReport> reports;
    QStringList runFolders;
};

TEST_F(AutomaticBackupTest, WritesEverySetIntoADatedFolderAndThenRecordsTheDate)
{
    const double started = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    ASSERT_TRUE(runBackup());
    ASSERT_TRUE(reports.front().succeeded()) << reports.front().failure.toStdString();
    const QStringList runs = filesIn(parent);
    ASSERT_EQ(runs.size(), 1);
    // The time uses dots between its parts, as in TessarineBackup_2024-01-01_10.00.00, and the
    // anchors rule out any suffix.
    EXPECT_TRUE(
        QRegularExpression("^TessarineBackup_\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d$")
            .match(runs.front())
            .hasMatch())
        << runs.front().toStdString();
    EXPECT_EQ(runFolders.front(), parent + "/" + runs.front());
    EXPECT_EQ(filesIn(parent + "/" + runs.front() + "/Work"),
              (QStringList{"Clip0.qzn", "Work.qzn"}));
    const double recorded = settings->doubleForKey(DefaultsKey::LastBackupDate);
    // The lower bound is one second loose, which admits a date cut to whole seconds: a start at
    // 100.7 recorded as 100 still passes 99.7.
    EXPECT_GE(recorded, started - 1);
    EXPECT_LE(recorded, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

TEST_F(AutomaticBackupTest, KeepsTheNewBackupAndTheTwoBeforeIt)
{
    // With the new run there are four dated folders, one more than is kept, so only 2024-01-01
    // goes. "Other" and the undated "TessarineBackup" don't have the shape of a run and must
    // survive.
    for (const char* name :
         {"TessarineBackup_2024-01-01_10.00.00", "TessarineBackup_2024-01-02_10.00.00",
          "TessarineBackup_2024-01-03_10.00.00", "Other", "TessarineBackup"})
        makeFolder(parent + "/" + name);
    // A link in the shape of an old backup: the link goes, never what it
    // points to.
    makeFolder(folder.filePath("Elsewhere"));
    QFile precious(folder.filePath("Elsewhere/precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    ASSERT_TRUE(
        QFile::link(folder.filePath("Elsewhere"), parent + "/TessarineBackup_2000-01-01_00.00.00"));

    ASSERT_TRUE(runBackup());
    ASSERT_TRUE(reports.front().succeeded());
    // The run's name depends on the clock, so it is taken from the signal. It comes last in the
    // expected list because its date is later than the 2024 ones.
    const QString newRun = QFileInfo(runFolders.front()).fileName();
    EXPECT_EQ(filesIn(parent),
              (QStringList{"Other", "TessarineBackup", "TessarineBackup_2024-01-02_10.00.00",
                           "TessarineBackup_2024-01-03_10.00.00", newRun}));
    EXPECT_TRUE(QFile::exists(folder.filePath("Elsewhere/precious.txt")));
}

TEST_F(AutomaticBackupTest, AFailedBackupRemovesNothingAndLeavesTheDate)
{
    for (const char* name :
         {"TessarineBackup_2024-01-01_10.00.00", "TessarineBackup_2024-01-02_10.00.00",
          "TessarineBackup_2024-01-03_10.00.00"})
        makeFolder(parent + "/" + name);
    // A known value other than zero, so that both a new date and a reset would show at the end.
    settings->setDouble(DefaultsKey::LastBackupDate, 1704000000);
    // Whatever second the backup starts in, its "Work" folder can't be made.
    const QDateTime now = QDateTime::currentDateTime();
    // Run folders are named to the second, so the test can't know the exact name in advance. It
    // prepares 30 names, from now to 29 seconds ahead, and the backup must start within that span.
    for (int s = 0; s < 30; ++s) {
        const QString run =
            parent + "/" +
            ClipSetFolderFormat::runFolderName(ClipSetFolderFormat::timeStamp(now.addSecs(s)));
        makeFolder(run);
        // A plain file already holds the name "Work", so no directory can be created there.
        // Leaving the loop body closes it.
        QFile blocker(run + "/Work");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // This holds for a failed run too, since the helper only waits for the report.
    ASSERT_TRUE(runBackup());
    EXPECT_FALSE(reports.front().completed);
    EXPECT_TRUE(reports.front().failure.contains("Work")) << reports.front().failure.toStdString();
    EXPECT_EQ(settings->doubleForKey(DefaultsKey::LastBackupDate), 1704000000);
    // More than 30 dated folders exist by now, so pruning would have removed these three, the
    // oldest, had it run.
    for (const char* name :
         {"TessarineBackup_2024-01-01_10.00.00", "TessarineBackup_2024-01-02_10.00.00",
          "TessarineBackup_2024-01-03_10.00.00"})
        EXPECT_TRUE(QFile::exists(parent + "/" + name)) << name;
}

TEST_F(AutomaticBackupTest, AClipTheStoreCanNoLongerReadIsLeftOutAndReported)
{
    const ClipSet damaged = addSet("Damaged", at("2024-01-03T00:00:00Z"));
    addTextClip(damaged, "older", at("2024-01-04T00:00:00Z"));
    const Clip lost = addTextClip(damaged, "lost", at("2024-01-05T00:00:00Z"));
    addTextClip(damaged, "newest", at("2024-01-06T00:00:00Z"));
    // Only the stored data is deleted; the clip's own row stays, so the backup still comes across
    // the clip and has to deal with it.
    runSql(QStringLiteral("DELETE FROM clip_archives WHERE clip_id = %1").arg(lost.id()));
    ASSERT_TRUE(runBackup());
    const ClipSetFolderWriteReport& report = reports.front();
    // A clip that can't be read doesn't make the run incomplete, which is why the date is still
    // recorded below.
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.clipsRefused, 1);
    EXPECT_TRUE(report.problems.front().startsWith("Damaged: a clip of 2024-01-05T00:00:00"))
        << report.problems.front().toStdString();
    EXPECT_TRUE(printed("left out 1 clips"));
    EXPECT_GT(settings->doubleForKey(DefaultsKey::LastBackupDate), 0);
    const QString set = runFolders.front() + "/Damaged";
    // Numbers are given to the clips actually written, so the lost one leaves no gap: "newest" is
    // Clip0 and "older" moves up to Clip1.
    EXPECT_EQ(filesIn(set), (QStringList{"Clip0.qzn", "Clip1.qzn", "Damaged.qzn"}));
    // describe gives each value as a pair of type and value, so index 1 is the text itself.
    EXPECT_EQ(describe(set + "/Clip1.qzn").value("clipText").toArray().at(1), "older");
}

TEST_F(AutomaticBackupTest, PruningLeavesTwoEarlierBackupsAlone)
{
    makeFolder(parent + "/TessarineBackup_2024-01-01_10.00.00");
    makeFolder(parent + "/TessarineBackup_2024-01-02_10.00.00");
    makeFolder(parent + "/TessarineBackup_2024-01-03_10.00.00");
    AutomaticBackup::pruneAutomaticBackups(parent, parent + "/TessarineBackup_2024-01-03_10.00.00");
    EXPECT_EQ(filesIn(parent).size(), 3);
    // The folder just written is never removed, even when its stamp sorts
    // first (the clock was set back).
    makeFolder(parent + "/TessarineBackup_2024-01-04_10.00.00");
    // The first argument's folder is set aside before counting. Of the other three, 01-03 and
    // 01-04 are the latest two, so 01-02 is the one removed.
    AutomaticBackup::pruneAutomaticBackups(parent, parent + "/TessarineBackup_2024-01-01_10.00.00");
    EXPECT_EQ(filesIn(parent), (QStringList{"TessarineBackup_2024-01-01_10.00.00",
                                            "TessarineBackup_2024-01-03_10.00.00",
                                            "TessarineBackup_2024-01-04_10.00.00"}));
}

TEST_F(AutomaticBackupTest, OneBackupAtATime)
{
    ASSERT_TRUE(backup->runAutomaticBackup(target));
    EXPECT_FALSE(backup->runAutomaticBackup(target));
    EXPECT_TRUE(printed("still running"));
    EXPECT_TRUE(settle([&] { return !backup->isRunning(); }));
    // Checked only after the first run has ended, so the refusal comes from the empty target and
    // not from a run in progress.
    EXPECT_FALSE(backup->runAutomaticBackup(QString()));
}

} // namespace
