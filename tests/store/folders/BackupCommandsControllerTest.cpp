/*
 * Drives the backup, export and import commands with the user's side replaced: a fake chooser
 * answers the folder panel, a recorder stands in for the busy display, and a responder captures
 * each alert. A command asks for a folder, may refuse at once, or goes on in the background while
 * isBusy holds, so tests wait with finished before reading the results. The alert text, the busy
 * steps and the files on disk are then compared. Tests that change the backup mode look at the
 * settings and the emitted states instead, and wait on the automatic backup itself.
 */
#include "FolderTestSupport.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/folders/AutomaticBackup.h"
#include "store/folders/BackupBusyDisplay.h"
#include "store/folders/BackupCommandsController.h"
#include "store/folders/FolderChooser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUrl>

namespace {

// Answers the folder panel at once with a preset path and keeps the options it was given, so tests
// can check both what was asked and how often. An answer left empty plays the part of a cancelled
// panel.
class FakeFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const FolderPanelOptions& options) override
    {
        asked.append(options);
        return answer;
    }
    QString answer;
    QList<FolderPanelOptions> asked;
};

// Records what the busy display was asked to do, and what the files were
// when it was asked.
class RecordingBusyDisplay : public BackupBusyDisplay {
public:
    void showBusy(const QString& text) override { steps.append("show:" + text); }
    void stopAnimation() override { steps.append("stop"); }
    void hideBusy() override { steps.append("hide"); }
    // All three calls go into one list, so a test compares their order as well as their number.
    QStringList steps;
};

class BackupCommandsControllerTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // The automatic backup is made before the controller, which takes it by reference.
        automatic = std::make_unique<AutomaticBackup>(*stack, *settings);
        commands = std::make_unique<BackupCommandsController>(*store, *store, *settings, *alert,
                                                              chooser, busy, *automatic);
        QObject::connect(commands.get(), &BackupCommandsController::clipSetsImported,
                         [this] { posted << QStringLiteral("clipSetsImported"); });
        QObject::connect(commands.get(), &BackupCommandsController::backupModeChanged,
                         [this](const BackupModeState& state) { states.append(state); });
        const ClipSet work = addSet("Work", at("2024-01-01T00:00:00Z"));
        addTextClip(work, "exported", at("2024-01-02T00:00:00Z"));
        // Runs while the alert is being asked for, so the lists and the file snapshot show the
        // state at that moment and not at the end of the command. Title and text are joined by a
        // bar, so an alert without a title starts with "|".
        alerts.responder = [this](const AlertRequest& request) {
            // What the alert says and what was on disk at that moment.
            shown.append(request.messageText + "|" + request.informativeText);
            styles.append(request.style);
            // The keys are paths relative to the temporary folder's root, which matters when they
            // are compared with a tree taken deeper down.
            filesWhenAlerted = tree(folder.path());
            return AlertAnswer{};
        };
    }
    void TearDown() override
    {
        // Reverse order of creation: the controller was handed the automatic backup, and both work
        // on objects that the base fixture tears down.
        commands.reset();
        automatic.reset();
        FolderTest::TearDown();
    }
    // Waits for the controller's own commands only; a backup started by a change of mode is
    // followed through the automatic backup's isRunning.
    bool finished()
    {
        return settle([&] { return !commands->isBusy(); });
    }

    FakeFolderChooser chooser;
    RecordingBusyDisplay busy;
    std::unique_ptr<AutomaticBackup> automatic;
    std::unique_ptr<BackupCommandsController> commands;
    QList<BackupModeState> states;
    QStringList shown;
    // A message that reports a success is informational; one that reports a
    // fault, a warning.
    QList<AlertStyle> styles;
    QMap<QString, QByteArray> filesWhenAlerted;
};

TEST_F(BackupCommandsControllerTest, ExportReportsSuccessOnlyOnceEverythingIsWritten)
{
    chooser.answer = scratch("Exports");
    QDir().mkpath(chooser.answer);
    commands->startExport();
    // The command has returned while the export is still under way, so nothing about its result
    // can be checked before finished.
    EXPECT_TRUE(commands->isBusy());
    ASSERT_EQ(chooser.asked.size(), 1);
    EXPECT_EQ(chooser.asked.front().prompt, "Export");
    EXPECT_EQ(chooser.asked.front().proposedName, "TessarineBackup");
    EXPECT_TRUE(chooser.asked.front().canCreateFolders);
    ASSERT_TRUE(finished());

    const QStringList runs = filesIn(chooser.answer);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.front().startsWith("TessarineBackup_"));
    const QString run = chooser.answer + "/" + runs.front();
    ASSERT_EQ(shown.size(), 1);
    // Three sets, although the fixture adds only "Work": the store makes "History" and "Favorites"
    // when it opens, and empty sets are exported too.
    EXPECT_EQ(shown.front(),
              QString("|Clips exported successfully\n\n3 clip sets and 1 clip written to \"%1\".")
                  .arg(run));
    EXPECT_EQ(styles.front(), AlertStyle::Informational);
    // Every file was complete when the success was shown.
    const QMap<QString, QByteArray> written = tree(run);
    // Keys of the run's tree start inside the run folder, those of the snapshot at the temporary
    // root, hence the prefix. A file missing at alert time would give an empty value and fail
    // against its final bytes.
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(filesWhenAlerted.value("Exports/" + runs.front() + "/" + it.key()), it.value())
            << it.key().toStdString();
    EXPECT_EQ(busy.steps, (QStringList{"show:Exporting All Clip Sets and Clips. Please Wait.",
                                       "stop", "hide"}));
}

TEST_F(BackupCommandsControllerTest, ACancelledPanelDoesNothing)
{
    // Five commands share this one cancelled answer. The lack of any state shows that choosing a
    // backup folder announces nothing unless a folder was picked.
    chooser.answer.clear();
    commands->startExport();
    commands->startImportAllData();
    commands->startImportOldHistory();
    commands->startImportOldArchives();
    commands->chooseBackupFolder();
    EXPECT_FALSE(commands->isBusy());
    EXPECT_TRUE(busy.steps.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(BackupCommandsControllerTest, AFailedExportSaysSo)
{
    // A plain file takes the place of the chosen folder, so the run folder can't be created inside
    // it.
    QFile file(scratch("not a folder"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    chooser.answer = scratch("not a folder");
    commands->startExport();
    ASSERT_TRUE(finished());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown.front().startsWith("Error|The export did not finish: cannot create the folder"))
        << shown.front().toStdString();
    // The failure path must take the busy display down as well, or it would stay up for good.
    EXPECT_EQ(busy.steps.constLast(), "hide");
}

TEST_F(BackupCommandsControllerTest, ImportAllDataReportsWhatItImportedAndRefused)
{
    // The setting holds a file URL, while the panel must get a plain local path with its trailing
    // slash, as checked below.
    settings->setString(DefaultsKey::BackupDirPath,
                        QUrl::fromLocalFile(scratch("Backups") + "/").toString());
    const QString backup = scratch("Backups/TessarineBackup_1");
    QDir().mkpath(backup + "/Notes");
    // One good clip and one whose archive is an empty dictionary. The good one has no "clipText",
    // which decides the text it gets in the store.
    pythonWrite(QJsonArray{
        QJsonObject{{"path", QString(backup + "/Notes/Notes.qzn")},
                    {"dict", QJsonObject{{"name", "Notes"},
                                         {"createdDate", jsonDate("2024-01-01T00:00:00Z")}}}},
        QJsonObject{
            {"path", QString(backup + "/Notes/Clip0.qzn")},
            {"dict", QJsonObject{{"dataDictionary",
                                  jsonArchive(QJsonObject{{"public.utf8-plain-text", "note"}})},
                                 {"hashKey", 0}}}},
        QJsonObject{{"path", QString(backup + "/Notes/Clip1.qzn")},
                    {"dict", QJsonObject{{"dataDictionary", jsonArchive(QJsonObject{})},
                                         {"hashKey", 0}}}}});
    chooser.answer = backup;
    // Drops whatever was posted during the setup, so that the later check can only be met by this
    // import.
    takePosted();
    commands->startImportAllData();
    ASSERT_EQ(chooser.asked.size(), 1);
    EXPECT_EQ(chooser.asked.front().startFolder, scratch("Backups") + "/");
    EXPECT_FALSE(chooser.asked.front().canCreateFolders);
    EXPECT_EQ(chooser.asked.front().prompt, "Import");
    ASSERT_TRUE(finished());
    // One clip with an empty text: the missing "clipText" isn't filled in from the clip's data,
    // which holds "note".
    EXPECT_EQ(textsOf("Notes"), QStringList{""});
    ASSERT_EQ(shown.size(), 1);
    // A refused file turns the success message into a warning but doesn't undo the rest. The
    // problem line gives the path relative to the chosen folder.
    EXPECT_EQ(shown.front(),
              "Warning|1 clip set and 1 clip imported. 1 file could not be imported:\n"
              "Notes/Clip1.qzn: its data dictionary holds no data");
    EXPECT_EQ(styles.front(), AlertStyle::Warning);
    EXPECT_TRUE(takePosted().contains("clipSetsImported"));
    // Unlike the export, this import has no "stop" step before "hide".
    EXPECT_EQ(busy.steps, (QStringList{"show:Importing Clipset and Clips Please Wait.", "hide"}));

    // Without refusals: the usual message with the counts.
    QFile::remove(backup + "/Notes/Clip1.qzn");
    // "Notes" exists by now, and the import still counts it as one clip set although no new set is
    // needed.
    commands->startImportAllData();
    ASSERT_TRUE(finished());
    EXPECT_EQ(shown.constLast(),
              "|All data imported successfully.\n\n1 clip set and 1 clip imported.");
    EXPECT_EQ(styles.constLast(), AlertStyle::Informational);
}

TEST_F(BackupCommandsControllerTest, ImportFromALocationWithNothingThere)
{
    // Only the path is formed; nothing is created there.
    chooser.answer = scratch("deleted after choosing");
    commands->startImportAllData();
    // No wait comes first: the missing folder is noticed before any background work begins, so the
    // alert is already recorded and the busy display was never shown.
    EXPECT_FALSE(commands->isBusy());
    EXPECT_EQ(shown,
              QStringList{"Error|There is no data exist for importing at selected location."});
    EXPECT_TRUE(busy.steps.isEmpty());
}

TEST_F(BackupCommandsControllerTest, ImportAtTheClipSetLimit)
{
    // Starts from the current count, so the sets made by the store and the fixture are included
    // and the total ends exactly at the limit.
    for (int i = store->clipSetsCount(); i < ClipStore::kMaxClipSets; ++i)
        addSet(QStringLiteral("Set %1").arg(i), at("2020-01-01T00:00:00Z").addSecs(i));
    const QString backup = scratch("B");
    QDir().mkpath(backup + "/New");
    pythonWrite(QJsonArray{
        QJsonObject{{"path", QString(backup + "/New/New.qzn")},
                    {"dict", QJsonObject{{"name", "New"},
                                         {"createdDate", jsonDate("2024-01-01T00:00:00Z")}}}}});
    chooser.answer = backup;
    commands->startImportAllData();
    ASSERT_TRUE(finished());
    // The whole list is compared, so the limit message must be the only alert, with no success or
    // warning after it.
    EXPECT_EQ(shown, QStringList{"|" + QString(AlertText::ClipSetImportLimitReached)});
}

TEST_F(BackupCommandsControllerTest, ChoosingAutomaticBackupsBacksUpAtOnce)
{
    settings->setString(DefaultsKey::BackupDirPath,
                        QUrl::fromLocalFile(scratch("Auto") + "/").toString());
    settings->setDouble(DefaultsKey::LastBackupDate, 0);
    // The settings and the new state are in place when this returns, while the backup it starts
    // goes on in the background.
    commands->selectAutomaticBackup();
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::BackupAuto));
    EXPECT_FALSE(settings->boolForKey(DefaultsKey::BackupManual));
    // The state is sent once, before the run has recorded a date, so its last-backup text is still
    // empty here.
    ASSERT_EQ(states.size(), 1);
    EXPECT_TRUE(states.front().automatic);
    EXPECT_EQ(states.front().backupFolderText,
              QUrl::fromLocalFile(scratch("Auto") + "/").toString());
    // Never backed up: no date is named (not the first moment of 1970).
    EXPECT_EQ(states.front().lastBackupText, QString());
    ASSERT_TRUE(settle([&] { return !automatic->isRunning(); }));
    // The backup creates the missing "Auto" folder itself and puts its dated run one level down,
    // in "TessarineBackup".
    EXPECT_EQ(filesIn(scratch("Auto/TessarineBackup")).size(), 1);
    EXPECT_GT(settings->doubleForKey(DefaultsKey::LastBackupDate), 0);
    EXPECT_TRUE(commands->backupModeState().lastBackupText.startsWith("Last backup "));

    // Kept for comparison: going back to manual mode must neither start a run nor touch the
    // recorded date.
    const double last = settings->doubleForKey(DefaultsKey::LastBackupDate);
    commands->selectManualBackup();
    EXPECT_FALSE(settings->boolForKey(DefaultsKey::BackupAuto));
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::BackupManual));
    EXPECT_FALSE(states.constLast().automatic);
    EXPECT_FALSE(automatic->isRunning());
    EXPECT_EQ(settings->doubleForKey(DefaultsKey::LastBackupDate), last);
}

TEST_F(BackupCommandsControllerTest, TheLastBackupLineShowsTheRecordedMoment)
{
    // 2024-03-05 14:07 in the local time zone.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The setting counts seconds since the epoch as a double, so milliseconds are divided by 1000.
    settings->setDouble(DefaultsKey::LastBackupDate, double(moment.toMSecsSinceEpoch()) / 1000.0);
    const QString line = commands->backupModeState().lastBackupText;
    // Month first, a two-digit year and a 12-hour clock: 14:07:09 becomes 02:07, without the
    // seconds. What follows the space isn't checked.
    EXPECT_TRUE(line.startsWith("Last backup 03/05/24-02:07 ")) << line.toStdString();
}

TEST_F(BackupCommandsControllerTest, ChoosingTheBackupFolderStoresItsFileUrl)
{
    chooser.answer = scratch("My Backups");
    // Any value other than zero will do. It shows that choosing a folder leaves the recorded date
    // alone.
    settings->setDouble(DefaultsKey::LastBackupDate, 5);
    commands->chooseBackupFolder();
    // The path gets a trailing slash and is stored fully encoded, so the space in "My Backups"
    // becomes %20. The state shows this same encoded text.
    EXPECT_EQ(settings->stringForKey(DefaultsKey::BackupDirPath),
              QUrl::fromLocalFile(scratch("My Backups") + "/").toString(QUrl::FullyEncoded));
    EXPECT_TRUE(settings->stringForKey(DefaultsKey::BackupDirPath).startsWith("file:///"));
    EXPECT_TRUE(settings->stringForKey(DefaultsKey::BackupDirPath).contains("My%20Backups"));
    EXPECT_EQ(states.constLast().backupFolderText,
              settings->stringForKey(DefaultsKey::BackupDirPath));
    EXPECT_EQ(settings->doubleForKey(DefaultsKey::LastBackupDate), 5);
    EXPECT_FALSE(automatic->isRunning());
}

TEST_F(BackupCommandsControllerTest, ThePreviousGenerationsClips)
{
    chooser.answer = scratch("TessarineClips");
    QDir().mkpath(chooser.answer);
    // The chosen folder exists but has no "ClipRecorder" inside, which is where the history is
    // looked for. Unlike a missing folder in the other import, this is found only after the busy
    // display is up.
    commands->startImportOldHistory();
    ASSERT_TRUE(finished());
    EXPECT_EQ(shown.constLast(), "Error|There is no clip history file exist for importing.");
    EXPECT_EQ(busy.steps, (QStringList{"show:Importing History Clips Please Wait.", "hide"}));

    QDir().mkpath(chooser.answer + "/ClipRecorder");
    pythonWrite(QJsonArray{
        QJsonObject{{"path", QString(chooser.answer + "/ClipRecorder/1.plist")},
                    {"dict", QJsonObject{{"NSStringPboardType", jsonData("old text")}}}}});
    takePosted();
    commands->startImportOldHistory();
    ASSERT_TRUE(finished());
    // The history import names clips only and no clip sets.
    EXPECT_EQ(shown.constLast(), "|All data imported successfully.\n\n1 clip imported.");
    EXPECT_EQ(styles.constLast(), AlertStyle::Informational);
    EXPECT_TRUE(takePosted().contains("clipSetsImported"));

    // Clears the steps of the two history imports, so the next comparison sees the archive import
    // alone.
    busy.steps.clear();
    commands->startImportOldArchives();
    ASSERT_TRUE(finished());
    // "ClipRecorder" is the only folder there and holds a clip, yet nothing is found: the archive
    // import doesn't take the history folder for an archive.
    EXPECT_EQ(shown.constLast(), "Error|No records found for importing.");
    EXPECT_EQ(busy.steps,
              (QStringList{"show:Importing All Archives Clips Please Wait.", "stop", "hide"}));

    QDir().mkpath(chooser.answer + "/Trip");
    pythonWrite(
        QJsonArray{QJsonObject{{"path", QString(chooser.answer + "/Trip/1.plist")},
                               {"dict", QJsonObject{{"NSStringPboardType", jsonData("trip")}}}}});
    // Makes the new set for "Trip" impossible to save. The import reports that folder by name,
    // goes on, and then reports that nothing was imported, so two alerts follow each other.
    injectFailure("clipsets", "INSERT");
    commands->startImportOldArchives();
    ASSERT_TRUE(finished());
    clearInjectedFailures();
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList{"Error|Cannot import \"Trip\" clips",
                                                        "Error|No records found for importing."}));

    // The same folder works once the failure is lifted, so the failed attempt left nothing behind
    // that blocks another.
    commands->startImportOldArchives();
    ASSERT_TRUE(finished());
    // The new set's name is the folder's name behind a fixed prefix.
    EXPECT_EQ(textsOf("Old Ra Dav Trip"), QStringList{"trip"});
}

TEST_F(BackupCommandsControllerTest, OneCommandAtATime)
{
    chooser.answer = scratch("Exports");
    QDir().mkpath(chooser.answer);
    commands->startExport();
    ASSERT_TRUE(commands->isBusy());
    commands->startImportAllData();
    // Still one question: the second command was turned down before it reached the folder panel.
    EXPECT_EQ(chooser.asked.size(), 1);
    EXPECT_TRUE(printed("still running"));
    // Lets the export end before the fixture takes the controller and the store apart.
    ASSERT_TRUE(finished());
}

TEST_F(BackupCommandsControllerTest, GoingAwayWhileACommandRunsIsSafe)
{
    // Two hundred clips give the export enough work to be still going when the controller is
    // destroyed.
    const ClipSet big = addSet("Big", at("2024-01-01T00:00:00Z"));
    for (int i = 0; i < 200; ++i)
        addTextClip(big, QStringLiteral("clip %1").arg(i), at("2024-01-02T00:00:00Z").addSecs(i));
    chooser.answer = scratch("Exports");
    QDir().mkpath(chooser.answer);
    commands->startExport();
    // Destroys the controller without waiting. The reset in TearDown then finds an empty pointer
    // and does nothing.
    commands.reset();
    // There is no result to compare; the test passes by getting here and through TearDown without
    // a crash or a hang.
    SUCCEED();
}

} // namespace
