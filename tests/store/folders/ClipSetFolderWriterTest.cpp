/*
 * Checks the folders and files that an export writes. A test fills the store with clip sets and
 * clips, runs exportAllClipSets into one backup folder, and then looks at the report, the file
 * names and the contents. The describe helper gives the form of a file under "$form" and each
 * other value as an array of its type and its value, so types are compared along with values. The
 * last test reads a file back through PropertyList instead.
 */
#include "FolderTestSupport.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/plist/PropertyList.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderFormat.h"
#include "store/folders/ClipSetFolderWriter.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipStoreReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

class ClipSetFolderWriterTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // A fixed name in place of the current time, so that two exports in one test land in the
        // same folder. The folder isn't created here: the export makes it, except where a test
        // needs something in it beforehand.
        run = scratch(QStringLiteral("TessarineBackup_2024-03-05_14.07.09"));
    }

    // Runs without a cancel flag; the cancellation test calls exportAllClipSets itself to pass
    // one.
    ClipSetFolderWriteReport exportAll(ClipSetFolderWriter::Options options = {})
    {
        return exportAllClipSets(*stack, run, nullptr, options);
    }

    QString run;
};

TEST_F(ClipSetFolderWriterTest, NumbersClipsNewestFirstWithoutGapsSkippingClipsWithoutData)
{
    const ClipSet work = addSet(QStringLiteral("Work"), at("2024-01-01T10:00:00Z"));
    addTextClip(work, QStringLiteral("C oldest"), at("2024-01-02T10:00:00Z"));
    // Dated between two clips that are written, so a number used up by a skipped clip would show
    // as a gap.
    Clip noData;
    noData.createdDate = at("2024-01-03T10:00:00Z");
    noData.category = QStringLiteral("Text");
    addClip(work, noData, std::nullopt);
    addTextClip(work, QStringLiteral("A newest"), at("2024-01-04T10:00:00Z"));
    // These two are added last but carry the oldest dates, so the order in which clips were added
    // can't give the expected result. They share a second, and newest first puts the one at 700 ms
    // before the one at 100 ms.
    addTextClip(work, QStringLiteral("D same second, later row"), at("2024-01-01T09:00:00.700Z"));
    addTextClip(work, QStringLiteral("E same second, earlier ms"), at("2024-01-01T09:00:00.100Z"));

    const ClipSetFolderWriteReport report = exportAll();
    ASSERT_TRUE(report.succeeded()) << report.failure.toStdString();
    // A clip without data is counted apart and isn't part of the 4; the export still succeeds.
    EXPECT_EQ(report.clips, 4);
    EXPECT_EQ(report.clipsWithoutData, 1);

    const QString folder = run + QStringLiteral("/Work");
    EXPECT_EQ(filesIn(folder),
              (QStringList{"Clip0.qzn", "Clip1.qzn", "Clip2.qzn", "Clip3.qzn", "Work.qzn"}));
    // Index 1 is the value, after the type name at index 0.
    auto text = [&](int n) {
        return describe(folder + QStringLiteral("/Clip%1.qzn").arg(n))
            .value("clipText")
            .toArray()
            .at(1)
            .toString();
    };
    // By date this is 4 January, 2 January and then the two from 1 January; the clip of 3 January
    // has no data and is passed over.
    EXPECT_EQ(text(0), "A newest");
    EXPECT_EQ(text(1), "C oldest");
    EXPECT_EQ(text(2), "D same second, later row");
    EXPECT_EQ(text(3), "E same second, earlier ms");
}

TEST_F(ClipSetFolderWriterTest, WritesTheFormatsKeysWithTheirTypesAndLeavesAbsentValuesOut)
{
    // The milliseconds are there to be dropped: 09.987 seconds must come out as 09, so the time is
    // cut and not rounded. The same goes for the clip's 06.789 and 08.5 below.
    const ClipSet set = addSet(QStringLiteral("Projects"), at("2023-05-06T07:08:09.987Z"));
    Clip full;
    full.osType = 1;
    full.title = QStringLiteral("");
    full.tags = QStringLiteral("a,b");
    full.createdDate = at("2024-02-03T04:05:06.789Z");
    full.updatedDate = at("2024-02-03T04:05:07Z");
    full.dragSortOrder = at("2024-02-03T04:05:08.5Z");
    full.category = QStringLiteral("Text");
    full.type = QStringLiteral("Projects");
    full.clipText = QStringLiteral("hello");
    full.isSystemClip = false;
    // Negative and too large for 32 bits, so a narrower or unsigned number on the way to the file
    // would change it.
    full.hashKey = -4242424242424242;
    full.appName = QStringLiteral("gedit");
    full.appURL = QStringLiteral("/usr/bin/gedit");
    full.recordName = QStringLiteral("rec-1");
    full.syncStatus = true;
    full.triggerTitle = QStringLiteral("Greeting");
    full.trigger = QStringLiteral("hi");
    // The file calls these three "format", "status" and "space", without the word trigger.
    full.triggerFormat = true;
    full.triggerStatus = true;
    full.triggerSpace = false;
    const ClipDictionary data = textDictionary(QStringLiteral("hello"));
    addClip(set, full, data);
    // Added after the full clip but written as Clip1: without a created date it comes behind the
    // dated one.
    Clip sparse; // no title, no dates, no hash, no strings at all
    sparse.isSystemClip = true;
    addClip(set, sparse, textDictionary(QStringLiteral("sparse")));

    ASSERT_TRUE(exportAll().succeeded());
    const QString folder = run + QStringLiteral("/Projects");

    const QJsonObject clipSet = describe(folder + QStringLiteral("/Projects.qzn"));
    EXPECT_EQ(clipSet.value("$form").toString(), "xml");
    EXPECT_EQ(clipSet.value("name").toArray(), (QJsonArray{"string", "Projects"}));
    EXPECT_EQ(clipSet.value("createdDate").toArray(),
              (QJsonArray{"date", "2023-05-06T07:08:09.000000Z"}));
    EXPECT_EQ(clipSet.value("updatedDate").toArray().at(0), "date");
    EXPECT_EQ(clipSet.value("syncStatus").toArray(), (QJsonArray{"bool", false}));
    EXPECT_FALSE(clipSet.contains("recordName")); // never synchronised
    // The exact size catches a key that no check above asks for.
    EXPECT_EQ(clipSet.size(), 5);                 // the four keys and "$form"

    const QJsonObject clip = describe(folder + QStringLiteral("/Clip0.qzn"));
    // Holds the whole clip file except "dataDictionary", which is checked on its own below. The
    // clip's "name" was never set on the clip: it is the name of its set.
    const QJsonObject expected{
        {"$form", "xml"},
        {"osType", QJsonArray{"int", "1"}},
        {"title", QJsonArray{"string", ""}},
        {"tags", QJsonArray{"string", "a,b"}},
        {"createdDate", QJsonArray{"date", "2024-02-03T04:05:06.000000Z"}},
        {"updatedDate", QJsonArray{"date", "2024-02-03T04:05:07.000000Z"}},
        {"dragSortOrder", QJsonArray{"date", "2024-02-03T04:05:08.000000Z"}},
        {"category", QJsonArray{"string", "Text"}},
        {"type", QJsonArray{"string", "Projects"}},
        {"clipText", QJsonArray{"string", "hello"}},
        {"isSystemClip", QJsonArray{"bool", false}},
        {"hashKey", QJsonArray{"int", "-4242424242424242"}},
        {"appName", QJsonArray{"string", "gedit"}},
        {"appURL", QJsonArray{"string", "/usr/bin/gedit"}},
        {"recordName", QJsonArray{"string", "rec-1"}},
        {"syncStatus", QJsonArray{"bool", true}},
        {"triggerTitle", QJsonArray{"string", "Greeting"}},
        {"trigger", QJsonArray{"string", "hi"}},
        {"format", QJsonArray{"bool", true}},
        {"status", QJsonArray{"bool", true}},
        {"space", QJsonArray{"bool", false}},
        {"name", QJsonArray{"string", "Projects"}},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(clip.value(it.key()), it.value()) << it.key().toStdString();
    // The data dictionary is the stored keyed archive, unchanged.
    const QJsonArray archive = clip.value("dataDictionary").toArray();
    // An assertion, because the next lines read the third element, the decoded archive, which only
    // a data value is expected to have.
    ASSERT_EQ(archive.at(0), "data");
    const QJsonObject decoded = archive.at(2).toObject();
    EXPECT_EQ(decoded.value("archiver"), "NSKeyedArchiver");
    EXPECT_EQ(decoded.value("version"), 100000);
    EXPECT_EQ(decoded.value("class"), "NSDictionary");
    // The entries are compared in Base64, since raw bytes have no form of their own in JSON.
    EXPECT_EQ(decoded.value("entries").toObject().value(QString(ClipboardType::String)),
              QString::fromLatin1(QByteArray("hello").toBase64()));
    // One more than expected, for "dataDictionary". The loop above finds wrong or missing keys,
    // and only this count finds extra ones.
    EXPECT_EQ(clip.size(), expected.size() + 1);

    // The newer clip without any optional value: only the keys every clip has.
    const QJsonObject bare = describe(folder + QStringLiteral("/Clip1.qzn"));
    // The test never set "format", "space", "status" or "syncStatus" on this clip, yet they are
    // written, while absent dates, strings and the hash key leave no trace.
    QStringList keys = bare.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"$form", "dataDictionary", "format", "isSystemClip", "name",
                                 "space", "status", "syncStatus"}));
    EXPECT_EQ(bare.value("isSystemClip"), (QJsonArray{"bool", true}));
}

TEST_F(ClipSetFolderWriterTest, TheSingleSetExportLeavesTheOrderDateOut)
{
    const ClipSet set = addSet(QStringLiteral("One"), at("2024-01-01T00:00:00Z"));
    addTextClip(set, QStringLiteral("x"), at("2024-01-02T00:00:00Z"));
    ClipSetFolderWriter::Options options;
    // Only the choice of keys differs from a full backup; the export runs through the same
    // function.
    options.keys.withDragSortOrder = false;
    ASSERT_TRUE(exportAll(options).succeeded());
    const QJsonObject clip = describe(run + QStringLiteral("/One/Clip0.qzn"));
    EXPECT_FALSE(clip.contains("dragSortOrder"));
    // Shows that the option drops the order date alone and not the clip's other dates.
    EXPECT_TRUE(clip.contains("createdDate"));
}

TEST_F(ClipSetFolderWriterTest, AnEmptySetGetsOnlyItsClipSetFile)
{
    addSet(QStringLiteral("Empty"), at("2024-01-01T00:00:00Z"));
    const ClipSetFolderWriteReport report = exportAll();
    ASSERT_TRUE(report.succeeded());
    EXPECT_EQ(filesIn(run + QStringLiteral("/Empty")), QStringList{"Empty.qzn"});
    // "History" and "Favorites" exist too, empty.
    EXPECT_EQ(filesIn(run), (QStringList{"Empty", "Favorites", "History"}));
    // Sets without clips count as well: the new one and the two that were there already.
    EXPECT_EQ(report.clipSets, 3);
}

TEST_F(ClipSetFolderWriterTest, EveryClipSetNameStaysOneFolderInsideTheBackup)
{
    // Each name is a different risk: a way out of the backup folder, a separator, two names that
    // differ only in case, the name of a clip file, and the parent folder.
    const QStringList names = {"../escape", "a/b", "Work", "work", "Clip0", ".."};
    // The sets are created one second apart, so "Work" is older than "work" and keeps the plain
    // folder name.
    QDateTime created = at("2024-01-01T00:00:00Z");
    for (const QString& name : names) {
        const ClipSet set = addSet(name, created);
        // The text repeats the set's name, so a clip that ended up in another set's folder is
        // noticed below.
        addTextClip(set, QStringLiteral("in ") + name, created.addSecs(60));
        created = created.addSecs(1);
    }
    ASSERT_TRUE(exportAll().succeeded());
    // Nothing was written beside the backup folder.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escape"))));
    // Lists what may stand beside the backup, so anything else written there fails the test,
    // whatever its name.
    for (const QString& entry : filesIn(folder.path()))
        EXPECT_TRUE(entry == "Store" || entry == "settings.plist" ||
                    entry == "TessarineBackup_2024-03-05_14.07.09")
            << entry.toStdString();
    const QStringList folders = filesIn(run);
    // The order is by character code: capitals, then "_", then small letters.
    EXPECT_EQ(folders, (QStringList{"Favorites", "History", "Work", "_.._escape", "_._", "_Clip0",
                                    "a_b", "work (2)"}));
    QMap<QString, QString> realNames;
    for (const QString& folderName : folders) {
        // The set file takes the name of the folder and not of the set; the reader looks for it
        // under that name.
        const QString setFile = run + QLatin1Char('/') + folderName + QLatin1Char('/') +
                                folderName + QStringLiteral(".qzn");
        ASSERT_TRUE(QFile::exists(setFile)) << setFile.toStdString();
        const QString name = describe(setFile).value("name").toArray().at(1).toString();
        realNames.insert(folderName, name);
        // These two have no clips in this test and so no Clip0.qzn to look at.
        if (folderName != "History" && folderName != "Favorites") {
            const QJsonObject clip =
                describe(run + QLatin1Char('/') + folderName + QStringLiteral("/Clip0.qzn"));
            // The name inside the files is the real one. Folder names lose information, as "a/b"
            // and "a_b" show, so only the files can give the set its name back.
            EXPECT_EQ(clip.value("name").toArray().at(1).toString(), name);
            EXPECT_EQ(clip.value("clipText").toArray().at(1).toString(),
                      QStringLiteral("in ") + name);
        }
    }
    EXPECT_EQ(realNames.value("_.._escape"), "../escape");
    EXPECT_EQ(realNames.value("work (2)"), "work");
    EXPECT_EQ(realNames.value("_Clip0"), "Clip0");
    // The clip set "Clip0" kept both its set file and its clip file.
    EXPECT_EQ(filesIn(run + QStringLiteral("/_Clip0")), (QStringList{"Clip0.qzn", "_Clip0.qzn"}));
}

TEST_F(ClipSetFolderWriterTest, FilesAreReplacedWholeAndNoTemporaryFileIsLeft)
{
    const ClipSet set = addSet(QStringLiteral("Work"), at("2024-01-01T00:00:00Z"));
    addTextClip(set, QStringLiteral("first"), at("2024-01-02T00:00:00Z"));
    ASSERT_TRUE(exportAll().succeeded());
    // A second export in the same second writes into the same folder.
    runSql(QStringLiteral("UPDATE clips SET clip_text = 'second' WHERE clip_text = 'first'"));
    ASSERT_TRUE(exportAll().succeeded());
    // Comparing the full list also shows that nothing from the first export or from the replacing
    // was left behind.
    EXPECT_EQ(filesIn(run + QStringLiteral("/Work")), (QStringList{"Clip0.qzn", "Work.qzn"}));
    EXPECT_EQ(describe(run + QStringLiteral("/Work/Clip0.qzn")).value("clipText").toArray().at(1),
              "second");
}

TEST_F(ClipSetFolderWriterTest, ASetFolderThatCannotBeMadeEndsTheBackupAndSaysSo)
{
    // The dates set the order of the export: Alpha, then Blocked, then Zulu. That is what lets the
    // test tell the sets before the failure from those after it.
    const ClipSet first = addSet(QStringLiteral("Alpha"), at("2020-01-01T00:00:00Z"));
    addTextClip(first, QStringLiteral("a"), at("2020-01-02T00:00:00Z"));
    const ClipSet blocked = addSet(QStringLiteral("Blocked"), at("2020-01-03T00:00:00Z"));
    addTextClip(blocked, QStringLiteral("b"), at("2020-01-04T00:00:00Z"));
    addSet(QStringLiteral("Zulu"), at("2030-01-01T00:00:00Z"));
    // The backup folder is made by hand because the obstacle has to be in it before the export
    // starts.
    ASSERT_TRUE(QDir().mkpath(run));
    QFile obstacle(run + QStringLiteral("/Blocked"));
    ASSERT_TRUE(obstacle.open(QIODevice::WriteOnly)); // a file where the folder must go
    obstacle.close();

    const ClipSetFolderWriteReport report = exportAll();
    // The export stops at the failed set and doesn't pass over it, so the backup counts as
    // incomplete and not merely as one with a fault.
    EXPECT_FALSE(report.completed);
    EXPECT_FALSE(report.succeeded());
    EXPECT_TRUE(report.failure.contains(QStringLiteral("Blocked"))) << report.failure.toStdString();
    EXPECT_TRUE(printed(report.failure));
    // The sets before it are complete; the ones after it were not written.
    EXPECT_EQ(filesIn(run + QStringLiteral("/Alpha")), (QStringList{"Alpha.qzn", "Clip0.qzn"}));
    EXPECT_FALSE(QFile::exists(run + QStringLiteral("/Zulu")));
}

TEST_F(ClipSetFolderWriterTest, ACancelledBackupStopsAndIsNotComplete)
{
    const ClipSet set = addSet(QStringLiteral("Work"), at("2024-01-01T00:00:00Z"));
    for (int i = 0; i < 20; ++i)
        addTextClip(set, QStringLiteral("clip %1").arg(i), at("2024-01-02T00:00:00Z").addSecs(i));
    // Set before the export begins, so the result doesn't depend on how fast a second thread could
    // raise it.
    std::atomic_bool cancelled{true};
    const ClipSetFolderWriteReport report = exportAllClipSets(*stack, run, &cancelled);
    EXPECT_FALSE(report.completed);
    // Cancelling goes through the same field as a real failure, and callers can tell the two apart
    // by this exact text.
    EXPECT_EQ(report.failure, "cancelled");
}

TEST_F(ClipSetFolderWriterTest, OurOwnReaderReadsBackWhatWasWritten)
{
    const ClipSet set = addSet(QStringLiteral("Work"), at("2024-01-01T00:00:00Z"));
    ClipDictionary image;
    // 307,200 bytes of one letter, which is no real image. The export has to carry the bytes as
    // they are, without looking into them.
    image.insert(QString(ClipboardType::PNG), QByteArray(300 * 1024, 'p'));
    Clip clip;
    clip.createdDate = at("2024-01-05T00:00:00.123Z");
    clip.category = QStringLiteral("Image");
    clip.hashKey = ClipHash::clipboardHash(image);
    addClip(set, clip, image);
    ASSERT_TRUE(exportAll().succeeded());
    const PropertyList::ReadResult read =
        PropertyList::readDictionaryFile(run + QStringLiteral("/Work/Clip0.qzn"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    const QVariantMap map = read.value.toMap();
    // The 123 ms given above are gone, because the file keeps whole seconds.
    EXPECT_EQ(map.value("createdDate").toDateTime(), at("2024-01-05T00:00:00Z"));
    EXPECT_EQ(map.value("hashKey").toLongLong(), *clip.hashKey);
    // Compared byte for byte with a fresh archive of the same data, which works only as long as
    // archiving the same dictionary gives the same bytes each time.
    EXPECT_EQ(map.value("dataDictionary").toByteArray(), ClipArchive::archive(image));
}

} // namespace
