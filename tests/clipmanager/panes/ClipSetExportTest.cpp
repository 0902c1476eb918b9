// Writing one clip set as a folder: the files the store's reader takes back,
// safe folder names with the real name in the files, no leftovers of an
// earlier, longer export, failures named; and the exporter's success only
// after every file is written.

#include "PanesFixture.h"

#include "clipmanager/panes/ClipSetExporter.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderReader.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

// Writes sets from the inherited fixture's store to real folders, calling
// ClipSetFolderExport::write directly in some tests and going through ClipSetExporter in others.
// The direct tests need only the stack and a set's id; the exporter tests call open() first,
// because state() reaches into the content that open() creates. Results are judged from the disk:
// by the file names in the exported folder and, where the content matters, by what
// ClipSetFolderReader reads back.
class ClipSetExportTest : public PanesFixture {
protected:
    // Can be called repeatedly in one test: mkpath succeeds on a folder that is already there and
    // leaves its files alone, so a second export meets the files of the first.
    QString exportFolder()
    {
        const QString path = folder.filePath(QStringLiteral("Export"));
        QDir().mkpath(path);
        return path;
    }
    QStringList filesIn(const QString& path)
    {
        // Sorting by name gives a fixed order to compare whole lists with. Subfolders and hidden
        // files are not listed.
        QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
        return names;
    }
};

TEST_F(ClipSetExportTest, TheFolderReadsBackNewestFirstWithoutClipsThatHaveNoData)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("first"), 1);
    // The clip without data sits between two with text, so a number spent on it would show as a
    // gap: the files must be Clip0 and Clip1, not Clip0 and Clip2.
    addClip(QStringLiteral("Work"), std::nullopt, 2);
    addText(QStringLiteral("Work"), QStringLiteral("last"), 3);
    const ClipSetFolderExport result =
        ClipSetFolderExport::write(*stack, setNamed(QStringLiteral("Work")).id(), exportFolder());
    ASSERT_TRUE(result.succeeded()) << result.failureText().toStdString();
    EXPECT_EQ(result.folder, QDir(exportFolder()).filePath(QStringLiteral("Work")));
    EXPECT_EQ(filesIn(result.folder), (QStringList{"Clip0.qzn", "Clip1.qzn", "Work.qzn"}));
    const auto set = ClipSetFolderReader::readClipSetFolder(result.folder);
    ASSERT_EQ(set.status, ClipSetFolderReader::ClipSetFolderStatus::ok)
        << set.problem.toStdString();
    EXPECT_EQ(set.clipSetName, QStringLiteral("Work"));
    // Clip0 is the newest clip: "last" was added at 3 and "first" at 1, so the numbering runs
    // against the order of adding.
    const auto newest = ClipSetFolderReader::readClipFile(result.folder + "/Clip0.qzn");
    ASSERT_EQ(newest.status, ClipSetFolderReader::ClipFileStatus::ok);
    EXPECT_EQ(newest.clip.dictionary.value(QStringLiteral("clipText")).toString(),
              QStringLiteral("last"));
    // In a clip's file the "name" entry holds the name of the set, not a title of the clip.
    EXPECT_EQ(newest.clip.dictionary.value(QStringLiteral("name")).toString(),
              QStringLiteral("Work"));
    EXPECT_FALSE(newest.clip.dictionary.contains(QStringLiteral("dragSortOrder")));
}

TEST_F(ClipSetExportTest, UnsafeNamesGetSafeFoldersInsideTheChosenOneAndKeepTheirName)
{
    // Joined to the chosen folder as they are, "../x" would land beside it, "a/b" one level too
    // deep, and "." and ".." on folders that already exist. "work" differs from the "Work" set
    // only in case and must still be found and exported under its own spelling.
    const char* names[] = {"../x", "a/b", ".", "..", "two\nlines", "work"};
    addSet(QStringLiteral("Work"), 1);
    int minute = 2;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        addSet(QString::fromUtf8(name), minute++);
        const QString parent = exportFolder();
        const ClipSetFolderExport result =
            ClipSetFolderExport::write(*stack, setNamed(QString::fromUtf8(name)).id(), parent);
        ASSERT_TRUE(result.succeeded()) << result.failureText().toStdString();
        // absolutePath() gives the folder that holds the result, so equality means a direct child
        // of the chosen folder: a nested Export/a/b would give Export/a here and fail.
        EXPECT_EQ(QFileInfo(result.folder).absolutePath(), QDir(parent).absolutePath());
        EXPECT_FALSE(result.folder.contains(QLatin1Char('\n')));
        const auto read = ClipSetFolderReader::readClipSetFolder(result.folder);
        // The folder's name may differ from the set's, so the real name, line break included, has
        // to come from the files inside.
        EXPECT_EQ(read.clipSetName, QString::fromUtf8(name));
    }
    // Nothing was written beside the chosen folder.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("x"))));
}

TEST_F(ClipSetExportTest, AShorterExportLeavesNoClipFileOfAnEarlierOne)
{
    addSet(QStringLiteral("Work"), 1);
    for (int i = 0; i < 3; ++i)
        addText(QStringLiteral("Work"), QStringLiteral("t%1").arg(i), i + 1);
    const qint64 id = setNamed(QStringLiteral("Work")).id();
    // The first export writes three clips, which gives Clip0 to Clip2 with "t2" as Clip0.
    ASSERT_TRUE(ClipSetFolderExport::write(*stack, id, exportFolder()).succeeded());
    // Deletes "t0" and "t1", so the next export has a single clip to write and the earlier Clip1
    // and Clip2 become leftovers.
    for (const Clip& clip : clipsOf(QStringLiteral("Work")))
        if (clip.clipText != QStringLiteral("t2"))
            store->deleteClip(clip.id(), false);
    // Same id and same parent folder, so this export goes into the folder the first one filled.
    const ClipSetFolderExport again = ClipSetFolderExport::write(*stack, id, exportFolder());
    ASSERT_TRUE(again.succeeded());
    EXPECT_EQ(filesIn(again.folder), (QStringList{"Clip0.qzn", "Work.qzn"}));
}

TEST_F(ClipSetExportTest, AnUnwritableFolderIsNamedAsAFailure)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("t"), 1);
    const qint64 id = setNamed(QStringLiteral("Work")).id();
    // A folder nobody may write into, not even the superuser.
    const ClipSetFolderExport result =
        ClipSetFolderExport::write(*stack, id, QStringLiteral("/proc"));
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.failureText().isEmpty());
    // A chosen folder that does not exist is a failure; the export does not make up for it by
    // creating one.
    EXPECT_FALSE(ClipSetFolderExport::write(*stack, id, folder.filePath("missing")).succeeded());
    // Here the folder is fine and the id belongs to no set, which must fail too instead of leaving
    // an empty export that counts as done.
    EXPECT_FALSE(ClipSetFolderExport::write(*stack, 987654, exportFolder()).succeeded());
}

TEST_F(ClipSetExportTest, TheExporterSaysExportedSuccessfullyOnlyAfterEveryFile)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("t"), 1);
    open();
    select(QStringLiteral("Work"));
    ClipSetExporter exporter(state(), *services);
    // Two flags, because a failed export also has to end the wait: done says that the signal came,
    // ok what it reported.
    bool done = false, ok = false;
    QObject::connect(&exporter, &ClipSetExporter::exported,
                     [&](bool succeeded, const QString&, const QString&) {
                         done = true;
                         ok = succeeded;
                     });
    exporter.exportTo(exportFolder());
    // The outcome comes by signal, so ok and the alerts mean nothing until done is set.
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(ok);
    // Stops the test here if no alert was asked for, since last() must not be called on an empty
    // list.
    ASSERT_FALSE(alerts.requests.isEmpty());
    EXPECT_EQ(alerts.requests.last().informativeText, QStringLiteral("Exported successfully"));
    EXPECT_EQ(filesIn(exportFolder() + "/Work"), (QStringList{"Clip0.qzn", "Work.qzn"}));

    // Without this reset the second wait would end at once on the first export's signal and check
    // its stale result.
    done = false;
    exporter.exportTo(folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(ok);
    // The success alert of the first export is still in the list, so only the last request tells
    // how this one ended.
    EXPECT_NE(alerts.requests.last().informativeText, QStringLiteral("Exported successfully"));
}

TEST_F(ClipSetExportTest, ADraggedSetOffersItsFolderInThePrivateTemporaryFolder)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("t"), 1);
    const QString privateFolder = folder.filePath(QStringLiteral("private"));
    QDir().mkpath(privateFolder);
    services->privateTemporaryFolder = [privateFolder] { return privateFolder; };
    open();
    ClipSetExporter exporter(state(), *services);
    // No drag takes the data over in this test, so the unique_ptr has to free it.
    std::unique_ptr<QMimeData> data(exporter.dragOutData(indexOf(QStringLiteral("Work"))));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasUrls());
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    const QString path = urls.first().toLocalFile();
    // The slash at the end matters: without it a neighbouring folder such as "private2" would pass
    // as well.
    EXPECT_TRUE(path.startsWith(privateFolder + "/"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Work"));
    EXPECT_EQ(filesIn(path), (QStringList{"Clip0.qzn", "Work.qzn"}));

    // Assigning nullptr empties the callback. With no private folder to write into, the exporter
    // offers no drag data and returns null.
    services->privateTemporaryFolder = nullptr;
    EXPECT_FALSE(exporter.dragOutData(0));
}

} // namespace
