/*
 * Imports clip-set folders into a real store and checks the clips, the counts and the problems
 * reported, including for damaged files and full stores. Input comes from two sources: property
 * lists written by a Python helper, and folders written by the program's own export, used to
 * compare files after a round trip. The importer runs on a worker thread with a hand-off to the
 * GUI thread, once for a whole backup folder and once for a single dropped folder. Round trips
 * switch to a fresh store between export and import, so that clips can only come from the files.
 */
#include "FolderTestSupport.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderImporter.h"
#include "store/model/ClipHash.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

// The "name" here becomes the set's name in the store; the folder and file names are chosen
// separately by writeSetFolder.
QJsonObject setFile(const QString& name, const QString& created = "2024-01-01T10:00:00Z")
{
    return QJsonObject{{"name", name}, {"createdDate", jsonDate(created)}, {"syncStatus", false}};
}

// The format applies to the archive inside "dataDictionary" only; the encoding of the file around
// it is chosen in writeSetFolder. "hashKey" is 1 whatever the text, which lets a test see that the
// importer computes its own.
QJsonObject clipFile(const QString& text, const QString& created, const QString& format = "binary")
{
    return QJsonObject{{"dataDictionary", jsonArchive(QJsonObject{{"public.utf8-plain-text", text}},
                                                      "NSDictionary", format)},
                       {"hashKey", 1},
                       {"createdDate", jsonDate(created)},
                       {"clipText", text},
                       {"category", "Text"},
                       {"title", QString("title of " + text)}};
}

class ClipSetFolderImporterTest : public FolderTest {
protected:
    // Writes <backup>/<folder>/ with its set file and clip files (Python).
    void writeSetFolder(const QString& folderName, const QJsonObject& set,
                        const QList<QJsonObject>& clips, const QString& fmt = "xml")
    {
        // The set file takes the folder's name and not the name inside the set, so the two can
        // differ on purpose.
        const QString dir = backup + QLatin1Char('/') + folderName;
        QDir().mkpath(dir);
        QJsonArray items{
            QJsonObject{{"path", QString(dir + QLatin1Char('/') + folderName + ".qzn")},
                        {"dict", set},
                        {"fmt", fmt}}};
        // A clip's position in the list becomes its file number, which is how the expected problem
        // texts find it: the third clip is Clip2.qzn.
        for (int i = 0; i < clips.size(); ++i)
            items.append(QJsonObject{{"path", QString(dir + QStringLiteral("/Clip%1.qzn").arg(i))},
                                     {"dict", clips.at(i)},
                                     {"fmt", fmt}});
        pythonWrite(items);
    }

    // The importer is both created and used on the worker thread. The report is captured by
    // reference and read once runOnWorker has returned. EXPECT_TRUE is used because ASSERT_TRUE
    // can't stand in a function that returns a value.
    FolderImportReport importBackup(const QString& path)
    {
        FolderImportReport report;
        EXPECT_TRUE(runOnWorker([&](GuiThreadHandOff& gui) {
            ClipSetFolderImporter importer(*store, *store, *alert, gui);
            report = importer.importBackupFolder(path);
        }));
        return report;
    }

    FolderDropOutcome drop(const QString& path, FolderImportReport* report)
    {
        // Starts as an outcome that no test expects, so a worker that never ran can't pass for a
        // result.
        FolderDropOutcome outcome = FolderDropOutcome::cancelled;
        EXPECT_TRUE(runOnWorker([&](GuiThreadHandOff& gui) {
            ClipSetFolderImporter importer(*store, *store, *alert, gui);
            outcome = importer.importDroppedFolder(path, report);
        }));
        return outcome;
    }

    // "History" and "Favorites" are made when a store opens; they keep
    // their own dates through an import, so every store here gets the same.
    void fixDefaultSetDates()
    {
        runSql("UPDATE clipsets SET created_date = 1700000000000, updated_date = 1700000000000 "
               "WHERE name IN ('History', 'Favorites')");
    }

    // Swaps in an empty store in the same test. The old one is closed before the path changes, and
    // the dates are set after opening, because opening is what creates the two default sets.
    void useFreshStore(const QString& name)
    {
        closeStore();
        storeFolder = folder.filePath(name);
        openStore();
        fixDefaultSetDates();
    }

    // Only a path; the folder itself appears once a test writes into it.
    QString backup = folder.filePath(QStringLiteral("Backup"));
};

TEST_F(ClipSetFolderImporterTest, ImportsEveryGoodSetFolderAndReportsWhatItRefused)
{
    QDir().mkpath(backup);
    QFile junk(backup + "/.DS_Store");
    junk.open(QIODevice::WriteOnly);
    // The length is passed explicitly because the data starts with zero bytes, at which a plain C
    // string would end.
    junk.write("\0\0\0\1Bud1", 8);
    junk.close();
    QFile loose(backup + "/notes.txt");
    loose.open(QIODevice::WriteOnly);
    loose.close();
    // Writes the folder and then takes its set file away. Such a folder is passed over and isn't
    // counted as refused.
    writeSetFolder("NoSetFile", setFile("Elsewhere"), {});
    QFile::remove(backup + "/NoSetFile/NoSetFile.qzn");
    QJsonObject unnamed = setFile("x");
    // Without a "name" the whole folder is refused, so its perfectly good clip must not turn up
    // either.
    unnamed.remove("name");
    writeSetFolder("BadSet", unnamed, {clipFile("never", "2024-01-01T00:00:00Z")});
    QJsonObject hostile = clipFile("hostile", "2024-02-03T00:00:00Z");
    hostile["dataDictionary"] = "not data";
    // Harmless fields of another type take the store's fallbacks.
    QJsonObject odd = clipFile("odd fields", "2024-01-31T00:00:00Z");
    odd["title"] = 5;
    odd["hashKey"] = "12";
    odd["status"] = "yes";
    // List order sets the file numbers, so the clip with bad data is Clip2.qzn. The first clip's
    // archive is XML and the others' are binary, so both kinds pass through one import.
    writeSetFolder("Work", setFile("Work", "2023-06-07T08:09:10Z"),
                   {clipFile("newest", "2024-02-02T00:00:00Z", "xml"),
                    clipFile("older", "2024-02-01T00:00:00Z"), hostile, odd});
    // Here the set file and the clip file are themselves binary property lists, not just the
    // archive inside.
    writeSetFolder("Binary", setFile("Binary"), {clipFile("from binary", "2024-03-01T00:00:00Z")},
                   "binary");

    const FolderImportReport report = importBackup(backup);
    EXPECT_EQ(report.ending, FolderImportReport::Ending::finished);
    // Two sets are "Work" and "Binary". Four clips are three from "Work" and one from "Binary";
    // the one refused clip is Clip2, and the one refused folder is "BadSet".
    EXPECT_EQ(report.clipSets, 2);
    EXPECT_EQ(report.clipsImported, 4);
    EXPECT_EQ(report.clipsRefused, 1);
    EXPECT_EQ(report.foldersRefused, 1);
    EXPECT_TRUE(report.problems.contains("Work/Clip2.qzn: \"dataDictionary\" is not data"))
        << report.problems.join('\n').toStdString();
    EXPECT_TRUE(report.problems.contains("BadSet/BadSet.qzn: it has no \"name\""))
        << report.problems.join('\n').toStdString();

    EXPECT_EQ(textsOf("Work"), (QStringList{"newest", "older", "odd fields"}));
    // Clips are listed newest first, so the one dated January 31 is at the back.
    const Clip oddClip = clipsOf("Work").back();
    EXPECT_TRUE(oddClip.title.isEmpty());
    // The string "12" is ignored, and the hash is computed from the data as for any other clip.
    EXPECT_EQ(*oddClip.hashKey, ClipHash::clipboardHash(textDictionary("odd fields")));
    EXPECT_FALSE(oddClip.triggerStatus);
    EXPECT_EQ(setNamed("Work").createdDate, at("2023-06-07T08:09:10Z"));
    const Clip newest = clipsOf("Work").front();
    EXPECT_EQ(newest.createdDate, at("2024-02-02T00:00:00Z"));
    EXPECT_EQ(newest.title, "title of newest");
    // The clip's type is the name of the set it was imported into.
    EXPECT_EQ(newest.type, "Work");
    EXPECT_FALSE(newest.isSystemClip);
    // The file's hash is never taken: it is computed from the data.
    EXPECT_EQ(*newest.hashKey, ClipHash::clipboardHash(textDictionary("newest")));
    EXPECT_EQ(textsOf("Binary"), QStringList{"from binary"});
    // A lookup that finds nothing gives a set that isn't stored. "Elsewhere" was named only in the
    // file deleted above.
    EXPECT_FALSE(setNamed("Elsewhere").isStored());
    EXPECT_TRUE(printed("Not imported: Work/Clip2.qzn"));
}

TEST_F(ClipSetFolderImporterTest, TheSetsNameComesFromItsClipSetFile)
{
    // The set file on disk is "renamed by hand.qzn", matching the folder, while the name inside it
    // is "Projects".
    writeSetFolder("renamed by hand", setFile("Projects"),
                   {clipFile("plan", "2024-01-05T00:00:00Z")});
    const FolderImportReport report = importBackup(backup);
    EXPECT_EQ(report.clipsImported, 1);
    EXPECT_EQ(textsOf("Projects"), QStringList{"plan"});
    EXPECT_FALSE(setNamed("renamed by hand").isStored());
}

TEST_F(ClipSetFolderImporterTest, ClipsJoinAnExistingSetOfThatName)
{
    const ClipSet work = addSet("Work", at("2020-01-01T00:00:00Z"));
    addTextClip(work, "already there", at("2020-01-02T00:00:00Z"));
    writeSetFolder("Work", setFile("Work"), {clipFile("added", "2024-01-05T00:00:00Z")});
    // Counted before the import, so a second set named "Work" would show even though textsOf might
    // not reveal it.
    const qsizetype sets = store->fetchAllClipSets().size();
    importBackup(backup);
    EXPECT_EQ(store->fetchAllClipSets().size(), sets);
    // The imported clip comes first because of its own date, 2024 against 2020, and not because it
    // was added last.
    EXPECT_EQ(textsOf("Work"), (QStringList{"added", "already there"}));
}

TEST_F(ClipSetFolderImporterTest, TheClipSetLimitEndsTheImport)
{
    // The loop starts at the present count, so the store ends up exactly at the limit and neither
    // "A" nor "B" can be added.
    for (int i = store->clipSetsCount(); i < ClipStore::kMaxClipSets; ++i)
        addSet(QStringLiteral("Set %1").arg(i), at("2020-01-01T00:00:00Z").addSecs(i));
    writeSetFolder("A", setFile("A"), {clipFile("a", "2024-01-05T00:00:00Z")});
    writeSetFolder("B", setFile("B"), {clipFile("b", "2024-01-05T00:00:00Z")});
    const FolderImportReport report = importBackup(backup);
    // The limit is an ending of its own and not a refused folder, because no later new set could
    // succeed either.
    EXPECT_EQ(report.ending, FolderImportReport::Ending::clipSetLimit);
    EXPECT_TRUE(report.clipSetLimitReached);
    EXPECT_EQ(report.clipsImported, 0);
    EXPECT_EQ(store->clipSetsCount(), ClipStore::kMaxClipSets);
}

TEST_F(ClipSetFolderImporterTest, ASetThatCannotBeSavedIsReportedAndTheImportGoesOn)
{
    writeSetFolder("Fails", setFile("Fails"), {clipFile("lost", "2024-01-05T00:00:00Z")});
    // "History" is already in the store, so importing into it needs no new row in clipsets and
    // gets past the injected failure. "Fails" needs one and can't have it.
    writeSetFolder("History", setFile("History"), {clipFile("kept", "2024-01-06T00:00:00Z")});
    injectFailure("clipsets", "INSERT");
    const FolderImportReport report = importBackup(backup);
    clearInjectedFailures();
    EXPECT_EQ(report.ending, FolderImportReport::Ending::finished);
    // Exactly one alert, for the set that failed, and it names the set file instead of the folder.
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.front().informativeText, "Cannot import \"Fails.qzn\".");
    EXPECT_EQ(report.foldersRefused, 1);
    EXPECT_EQ(textsOf("History"), QStringList{"kept"});
}

TEST_F(ClipSetFolderImporterTest, ClipsTheStoreRefusesAreCountedWithTheReason)
{
    const ClipSet full = addSet("Full", at("2020-01-01T00:00:00Z"));
    // Fills the set to the import limit, 500 going by the message below, so the single clip in the
    // folder is one too many.
    for (int i = 0; i < ClipStore::kMaxClipsPerSetOnImport; ++i)
        addTextClip(full, QStringLiteral("%1").arg(i), at("2020-01-02T00:00:00Z").addSecs(i));
    writeSetFolder("Full", setFile("Full"), {clipFile("one too many", "2024-01-05T00:00:00Z")});
    const FolderImportReport report = importBackup(backup);
    EXPECT_EQ(report.clipsImported, 0);
    EXPECT_EQ(report.clipsRefused, 1);
    EXPECT_TRUE(report.problems.contains("Full/Clip0.qzn: its clip set already holds 500 clips"))
        << report.problems.join('\n').toStdString();
}

TEST_F(ClipSetFolderImporterTest, ARoundTripGivesTheSameFiles)
{
    // The default sets are exported too. Without equal dates in both stores, their set files would
    // differ for a reason that has nothing to do with the import.
    fixDefaultSetDates();
    const ClipSet work = addSet("Work", at("2023-01-01T00:00:00.456Z"));
    addTextClip(work, "first", at("2024-01-01T00:00:00.100Z"));
    // Eight tenths of a second after the clip before it. If the import cut dates to whole seconds,
    // these two could change places and so swap file numbers.
    addTextClip(work, "same second, later", at("2024-01-01T00:00:00.900Z"));
    ClipDictionary image;
    image.insert(QString(ClipboardType::PNG), QByteArray(200 * 1024, 'i'));
    image.insert(QString(ClipboardType::TIFF), QByteArray(100, 't'));
    Clip picture;
    picture.osType = 1;
    picture.createdDate = at("2024-01-03T00:00:00Z");
    picture.updatedDate = at("2024-01-04T00:00:00Z");
    picture.dragSortOrder = at("2023-12-31T00:00:00Z");
    picture.category = "Image";
    picture.type = "Work";
    // Empty instead of left unset, here and below: an unset text comes back from an import as an
    // empty one, which would make the second export differ.
    picture.clipText = "";
    picture.appName = "gimp";
    picture.appURL = "";
    picture.triggerTitle = "Logo";
    picture.trigger = "logo";
    picture.triggerStatus = true;
    picture.triggerFormat = true;
    picture.title = "The logo";
    picture.tags = "";
    picture.hashKey = ClipHash::clipboardHash(image);
    addClip(work, picture, image);
    // The slash can't be part of a folder name, so the export has to use another folder name and
    // the import has to get "a/b" back from the set file.
    const ClipSet other = addSet("a/b", at("2023-01-02T00:00:00Z"));
    addTextClip(other, "in a/b", at("2024-01-05T00:00:00Z"));
    // A set whose name differs from another only in letter case keeps its
    // own clips.
    const ClipSet lower = addSet("work", at("2023-01-03T00:00:00Z"));
    addTextClip(lower, "in lower-case work", at("2024-01-06T00:00:00Z"));

    const QString first = scratch("first/TessarineBackup_x");
    ASSERT_TRUE(exportAllClipSets(*stack, first).succeeded());
    useFreshStore("Imported");
    const FolderImportReport report = importBackup(first);
    // Nothing may be refused, or the comparison below would fail without saying why.
    ASSERT_EQ(report.refused(), 0) << report.problems.join('\n').toStdString();
    const QString second = scratch("second/TessarineBackup_x");
    ASSERT_TRUE(exportAllClipSets(*stack, second).succeeded());

    const QMap<QString, QByteArray> before = tree(first);
    const QMap<QString, QByteArray> after = tree(second);
    // Equal keys mean equal folder names and clip numbers, so the order of the clips has survived
    // too.
    EXPECT_EQ(before.keys(), after.keys());
    // The bytes are compared inside EXPECT_TRUE, so a mismatch prints only the file's path and not
    // up to 200 KB of image data.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_EQ(before.size(), 10); // 5 set files and 5 clips
    // One clip in "work" and three in "Work" show that the import kept the two names apart and
    // didn't merge them.
    EXPECT_EQ(clipsOf("work").size(), 1u);
    EXPECT_EQ(clipsOf("Work").size(), 3u);
}

TEST_F(ClipSetFolderImporterTest, WhatTheFormatDoesNotCarryBackSettlesAfterOneRoundTrip)
{
    // A clip as capture makes it: the system clip, no text, no trigger, and
    // synchronised, in a synchronised set.
    const ClipSet history = setNamed("History");
    // Written directly to the table, so that the exported set looks synchronised without any
    // synchronisation taking place.
    runSql(
        "UPDATE clipsets SET record_name = 'set-record', sync_status = 1 WHERE name = 'History'");
    // The text, application URL and trigger fields are left unset on purpose; they are the ones
    // checked as absent in the first export and empty in the second.
    Clip captured;
    captured.osType = 1;
    captured.createdDate = at("2024-01-01T00:00:00Z");
    captured.category = "Image";
    captured.isSystemClip = true;
    captured.recordName = "clip-record";
    captured.syncStatus = true;
    ClipDictionary image;
    image.insert(QString(ClipboardType::PNG), QByteArray(1000, 'p'));
    captured.hashKey = ClipHash::clipboardHash(image);
    addClip(history, captured, image);

    const QString first = scratch("first/TessarineBackup_x");
    ASSERT_TRUE(exportAllClipSets(*stack, first).succeeded());
    useFreshStore("Imported");
    importBackup(first);
    const QString second = scratch("second/TessarineBackup_x");
    ASSERT_TRUE(exportAllClipSets(*stack, second).succeeded());
    const QJsonObject before = describe(first + "/History/Clip0.qzn");
    const QJsonObject after = describe(second + "/History/Clip0.qzn");
    // An imported clip is local and never the system clip; absent texts come
    // back empty.
    EXPECT_EQ(after.value("isSystemClip"), (QJsonArray{"bool", false}));
    EXPECT_FALSE(after.contains("recordName"));
    EXPECT_EQ(after.value("syncStatus"), (QJsonArray{"bool", false}));
    // The change goes one way: a key missing from the first file is an empty string in the second,
    // and from then on it is present.
    for (const char* key : {"clipText", "appURL", "triggerTitle", "trigger"}) {
        EXPECT_FALSE(before.contains(key)) << key;
        EXPECT_EQ(after.value(key), (QJsonArray{"string", ""})) << key;
    }
    // These must come through the very first import unchanged, unlike the fields above.
    for (const char* key : {"createdDate", "dataDictionary", "category", "osType", "name"})
        EXPECT_EQ(before.value(key), after.value(key)) << key;

    // From then on the files stay the same.
    useFreshStore("Again");
    importBackup(second);
    const QString third = scratch("third/TessarineBackup_x");
    ASSERT_TRUE(exportAllClipSets(*stack, third).succeeded());
    // Compares whole trees, so the set file of "History" has to settle as well and not just the
    // clip.
    EXPECT_TRUE(tree(second) == tree(third));
}

TEST_F(ClipSetFolderImporterTest, EveryOutcomeOfADroppedFolder)
{
    struct Row {
        const char* what;
        // Builds the input when its row is reached, not when the table is filled, because each
        // pass begins by deleting the backup folder.
        std::function<QString()> make;
        FolderDropOutcome outcome;
        QStringList texts; // of "Dropped" afterwards
    };
    const Row rows[] = {
        {"a file",
         [&] {
             QDir().mkpath(backup);
             QFile file(backup + "/file.qzn");
             file.open(QIODevice::WriteOnly);
             return backup + "/file.qzn";
         },
         FolderDropOutcome::notAFolder,
         {}},
        {"no clip-set file",
         [&] {
             writeSetFolder("Dropped", setFile("Dropped"), {clipFile("x", "2024-01-01T00:00:00Z")});
             // The new name differs only in letter case, so the set file's name must match the
             // folder's exactly to be found.
             QFile::rename(backup + "/Dropped/Dropped.qzn", backup + "/Dropped/dropped.qzn");
             return backup + "/Dropped";
         },
         FolderDropOutcome::noClipSetFile,
         {}},
        {"a refused clip-set file",
         [&] {
             QJsonObject set = setFile("Dropped");
             set["createdDate"] = "not a date";
             writeSetFolder("Dropped", set, {clipFile("x", "2024-01-01T00:00:00Z")});
             return backup + "/Dropped";
         },
         FolderDropOutcome::clipSetFileRefused,
         {}},
        {"imported",
         [&] {
             QJsonObject bad = clipFile("bad", "2024-01-01T00:00:00Z");
             // A missing "hashKey" gets the clip refused, whereas one of the wrong type is
             // accepted and replaced, as the odd clip in the first import test shows.
             bad.remove("hashKey");
             writeSetFolder("Dropped", setFile("Dropped"),
                            {clipFile("one", "2024-01-02T00:00:00Z"), bad});
             return backup + "/Dropped";
         },
         FolderDropOutcome::imported,
         {"one"}},
    };
    // All rows share one store, and the expected texts rely on their order: the successful import
    // comes last, so "Dropped" is still empty for the rows before it.
    for (const Row& row : rows) {
        QDir(backup).removeRecursively();
        const QString path = row.make();
        FolderImportReport report;
        EXPECT_EQ(drop(path, &report), row.outcome) << row.what;
        EXPECT_EQ(textsOf("Dropped"), row.texts) << row.what;
        if (row.outcome == FolderDropOutcome::imported) {
            EXPECT_EQ(report.clipsImported, 1);
            EXPECT_EQ(report.clipsRefused, 1);
        }
        if (row.outcome == FolderDropOutcome::clipSetFileRefused) {
            EXPECT_EQ(report.clipSetFileName, "Dropped.qzn");
            EXPECT_TRUE(report.error.contains("\"createdDate\" is not a date"))
                << report.error.toStdString();
        }
    }
}

TEST_F(ClipSetFolderImporterTest, ADroppedSetThatCannotBeSavedOrExceedsTheLimit)
{
    writeSetFolder("New", setFile("New"), {clipFile("x", "2024-01-01T00:00:00Z")});
    // The folder itself is good; only saving its new set fails, which gives an outcome different
    // from a refused set file.
    injectFailure("clipsets", "INSERT");
    FolderImportReport report;
    EXPECT_EQ(drop(backup + "/New", &report), FolderDropOutcome::clipSetNotSaved);
    // Must come before the loop below, which needs to add sets itself.
    clearInjectedFailures();
    EXPECT_EQ(report.clipSetFileName, "New.qzn");

    for (int i = store->clipSetsCount(); i < ClipStore::kMaxClipSets; ++i)
        addSet(QStringLiteral("Set %1").arg(i), at("2020-01-01T00:00:00Z").addSecs(i));
    // No set of that name: nothing is imported.
    FolderImportReport limited;
    // The set is new and there is no room for it, so the clips have nowhere to go. The flag tells
    // this apart from a failure to save.
    EXPECT_EQ(drop(backup + "/New", &limited), FolderDropOutcome::noMatchingClipSet);
    EXPECT_TRUE(limited.clipSetLimitReached);
    // A set of that name exists: its clips still go there.
    writeSetFolder("Set 7", setFile("Set 7"), {clipFile("into set 7", "2024-01-01T00:00:00Z")});
    FolderImportReport into;
    EXPECT_EQ(drop(backup + "/Set 7", &into), FolderDropOutcome::imported);
    // The flag is set even though the import worked, so it can't be read as a failure by itself;
    // the outcome decides that.
    EXPECT_TRUE(into.clipSetLimitReached);
    EXPECT_EQ(textsOf("Set 7"), QStringList{"into set 7"});
}

} // namespace
