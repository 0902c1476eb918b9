/*
 * Inserts rows straight through ClipRows, has a Python script read and write property lists, and
 * waits for worker jobs while the event loop spins. A set comes first: addClip and addTextClip
 * take its id and name from the ClipSet that addSet returns. A failed insert or script run is
 * recorded as a test failure but does not by itself end the calling test.
 */
#include "FolderTestSupport.h"

#include "store/folders/BackgroundFileWork.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

void FolderTest::TearDown()
{
    StoreTestFixture::TearDown();
}

ClipSet FolderTest::addSet(const QString& name, const QDateTime& created, const QString& recordName)
{
    ClipSet clipSet;
    clipSet.name = name;
    clipSet.createdDate = created;
    clipSet.updatedDate = created;
    clipSet.recordName = recordName;
    // The test is isNull, not isEmpty: an empty but non-null record name still gives a syncStatus
    // of true.
    clipSet.syncStatus = !recordName.isNull();
    QString error;
    const qint64 id = ClipRows::insertClipSet(*stack->persistentContainer(), clipSet, &error);
    EXPECT_GT(id, 0) << error.toStdString();
    // The id exists only after the insert, so it is put into the returned copy here; addClip reads
    // it through set.id().
    ClipRows::setIdentity(clipSet, id);
    return clipSet;
}

Clip FolderTest::addClip(const ClipSet& set, Clip clip, const std::optional<ClipDictionary>& data)
{
    QString error;
    // No data gives a null archive, while an empty dictionary still goes through ClipArchive; the
    // two cases stay apart.
    const QByteArray archive = data ? ClipArchive::archive(*data) : QByteArray();
    const qint64 id =
        ClipRows::insertClip(*stack->persistentContainer(), clip, set.id(), archive, &error);
    EXPECT_GT(id, 0) << error.toStdString();
    ClipRows::setIdentity(clip, id, set.id(), set.name);
    return clip;
}

Clip FolderTest::addTextClip(const ClipSet& set, const QString& text, const QDateTime& created)
{
    Clip clip;
    clip.osType = 1;
    clip.createdDate = created;
    clip.updatedDate = created;
    clip.dragSortOrder = created;
    clip.category = QStringLiteral("Text");
    clip.type = set.name;
    clip.clipText = text;
    clip.title = QStringLiteral("");
    clip.tags = QStringLiteral("");
    clip.appName = QStringLiteral("gedit");
    clip.appURL = QStringLiteral("/usr/share/applications/org.gnome.gedit.desktop");
    clip.triggerTitle = QStringLiteral("");
    clip.trigger = QStringLiteral("");
    clip.triggerSpace = true;
    const ClipDictionary data = textDictionary(text);
    // Hashed from the very dictionary that is stored, so hashKey and data agree in the row.
    clip.hashKey = ClipHash::clipboardHash(data);
    return addClip(set, clip, data);
}

QDateTime FolderTest::at(const QString& isoUtc)
{
    // The trailing Z makes the time UTC. Without an offset the text is read as local time, and
    // toUTC then shifts it.
    QDateTime moment = QDateTime::fromString(isoUtc, Qt::ISODateWithMs);
    return moment.toUTC();
}

QJsonObject FolderTest::describe(const QString& path)
{
    const ToolResult result = runTool(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral(TESSARINE_FOLDERS_TEST_DIR "/plist_tool.py"),
                                       QStringLiteral("describe"), path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Output that is not a JSON object ends up as an empty object.
    return QJsonDocument::fromJson(result.out).object();
}

void FolderTest::pythonWrite(const QJsonArray& items)
{
    const ToolResult result = runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(TESSARINE_FOLDERS_TEST_DIR "/plist_tool.py"), QStringLiteral("write")},
        QJsonDocument(items).toJson());
    // ASSERT_EQ needs a function returning void and leaves only this one; the caller carries on.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

bool FolderTest::runOnWorker(const std::function<void(GuiThreadHandOff&)>& work, int timeoutMs)
{
    BackgroundFileWork worker;
    bool ended = false;
    // Connected before start, so that even a very short job cannot finish unnoticed.
    QObject::connect(&worker, &BackgroundFileWork::finished, [&ended] { ended = true; });
    if (!worker.start(work))
        return false;
    return waitFor([&ended] { return ended; }, timeoutMs);
}

bool FolderTest::settle(const std::function<bool()>& predicate, int timeoutMs)
{
    return waitFor(predicate, timeoutMs);
}

QStringList FolderTest::filesIn(const QString& folder)
{
    // Hidden is needed to see dot files. Sorting by name lets a test compare with a fixed list.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    return names;
}

QByteArray FolderTest::fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMap<QString, QByteArray> FolderTest::tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative paths make trees under different folders comparable. Directories are not
        // entered, so an empty subfolder leaves no trace.
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

QJsonObject jsonDate(const QString& isoUtc)
{
    return QJsonObject{{QStringLiteral("$date"), isoUtc}};
}

QJsonObject jsonData(const QByteArray& bytes)
{
    // JSON cannot carry raw bytes, hence Base64, which is plain ASCII and survives fromLatin1
    // unchanged.
    return QJsonObject{{QStringLiteral("$data"), QString::fromLatin1(bytes.toBase64())}};
}

QJsonObject jsonArchive(const QJsonObject& entries, const QString& classname, const QString& fmt)
{
    return QJsonObject{{QStringLiteral("$archive"), entries},
                       {QStringLiteral("class"), classname},
                       {QStringLiteral("fmt"), fmt}};
}
