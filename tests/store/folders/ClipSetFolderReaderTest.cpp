/*
 * Checks what is accepted from a clip set folder and what is refused. Each test builds files in a
 * scratch folder, either from JSON descriptions or from raw bytes, and calls readClipSetFolder,
 * which gives the set's dictionary and the ordered names of its clip files. Those names are then
 * joined to the folder's path and passed one at a time to readClipFile, which checks the contents.
 * Both report a status and a problem text, and the tables of bad input compare the two.
 */
#include "FolderTestSupport.h"

#include "store/folders/ClipSetFolderReader.h"
#include "store/model/ClipHash.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ClipSetFolderReader;

// A set file that the reader accepts as it stands. The refusal tests remove or replace one key of
// it, so the refusal can be put down to that key.
QJsonObject setFile(const QString& name)
{
    return QJsonObject{{"name", name},
                       {"createdDate", jsonDate("2024-01-01T10:00:00Z")},
                       {"updatedDate", jsonDate("2024-01-02T10:00:00Z")},
                       {"syncStatus", false}};
}

// The same text goes into the archived data and into "clipText", which lets a test rebuild the
// expected data from the text. The hash key 123 isn't computed from either, so a correct hash in
// the result can't have been copied from the file. The format applies to the inner archive alone;
// the form of the file around it is chosen in write().
QJsonObject clipFile(const QString& text, const QString& format = "binary")
{
    return QJsonObject{{"dataDictionary", jsonArchive(QJsonObject{{"public.utf8-plain-text", text}},
                                                      "NSDictionary", format)},
                       {"hashKey", 123},
                       {"createdDate", jsonDate("2024-02-03T04:05:06Z")},
                       {"clipText", text},
                       {"category", "Text"},
                       {"osType", 1},
                       {"isSystemClip", false},
                       {"status", true},
                       {"name", "Work"}};
}

// [[[1]]] for 3: an array in each array, built one level at a time (braces
// around a single array copy it on some compilers and nest it on others).
QJsonArray nestedArray(int levels)
{
    QJsonArray array{1};
    // Starts at 1 because the innermost array already exists: for 3 levels the loop wraps twice.
    for (int level = 1; level < levels; ++level) {
        QJsonArray outer;
        outer.append(array);
        array = outer;
    }
    return array;
}

class ClipSetFolderReaderTest : public FolderTest {
protected:
    // Returns the full path, so that a call can be handed straight to readClipFile or fileBytes.
    QString write(const QString& relative, const QJsonObject& dictionary,
                  const QString& fmt = "xml")
    {
        const QString path = scratch(relative);
        // The folders above the file are made first, since a test may name a set folder that
        // doesn't exist yet.
        QDir().mkpath(QFileInfo(path).path());
        pythonWrite(QJsonArray{QJsonObject{{"path", path}, {"dict", dictionary}, {"fmt", fmt}}});
        return path;
    }
    // For content that is no valid property list, or that must be broken at an exact byte.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed assertion leaves only this helper, not the test that called it, which then goes
        // on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ClipSetFolderReaderTest, ReadsFoldersThatAnotherToolWroteInEitherForm)
{
    // The two forms are mixed on purpose within one folder: a binary set file, an XML clip with an
    // XML archive inside, and a binary clip with a binary archive.
    write("Work/Work.qzn", setFile("Work"), "binary");
    write("Work/Clip0.qzn", clipFile("from xml", "xml"), "xml");
    write("Work/Clip1.qzn", clipFile("from binary"), "binary");

    const ClipSetFolder folder = readClipSetFolder(scratch("Work"));
    // Stops here on failure, as the checks below would only repeat the same problem.
    ASSERT_EQ(folder.status, ClipSetFolderStatus::ok) << folder.problem.toStdString();
    EXPECT_EQ(folder.clipSetName, "Work");
    EXPECT_EQ(folder.clipSetFileName, "Work.qzn");
    EXPECT_EQ(folder.dictionary.value("createdDate").toDateTime(), at("2024-01-01T10:00:00Z"));
    // A higher number means an older clip, so Clip1 comes before Clip0.
    EXPECT_EQ(folder.clipFiles, (QStringList{"Clip1.qzn", "Clip0.qzn"}));

    for (const QString& name : folder.clipFiles) {
        const ClipFile clip = readClipFile(scratch("Work/") + name);
        ASSERT_EQ(clip.status, ClipFileStatus::ok) << clip.problem.toStdString();
        EXPECT_EQ(clip.clip.dictionary.value("createdDate").toDateTime(),
                  at("2024-02-03T04:05:06Z"));
        // The expected hash is built from the text alone, which holds because clipFile stores the
        // same text in the archive.
        EXPECT_EQ(clip.clip.hash, ClipHash::clipboardHash(textDictionary(
                                      clip.clip.dictionary.value("clipText").toString())));
    }
}

TEST_F(ClipSetFolderReaderTest, ClipFilesComeOldestFirstAndOnlyQznFilesBesidesTheSetFileCount)
{
    write("Work/Work.qzn", setFile("Work"));
    // The content "x" is no property list, and the folder is still read as ok: listing goes by
    // file names and leaves the contents to readClipFile.
    for (const char* name : {"Clip0.qzn", "Clip1.qzn", "Clip2.qzn", "Clip10.qzn", "extra.qzn",
                             "notes.txt", "Clip3.QZN", "Clip4.qzn.bak"})
        writeBytes(scratch("Work/") + name, "x");
    const ClipSetFolder folder = readClipSetFolder(scratch("Work"));
    ASSERT_EQ(folder.status, ClipSetFolderStatus::ok);
    // Numbers are compared as numbers, so Clip10 stands before Clip2, where a plain text order
    // would put it next to Clip1. A name without a clip number comes before them all. The suffix
    // must match in case, which drops Clip3.QZN, and must end the name, which drops Clip4.qzn.bak.
    EXPECT_EQ(folder.clipFiles,
              (QStringList{"extra.qzn", "Clip10.qzn", "Clip2.qzn", "Clip1.qzn", "Clip0.qzn"}));
}

TEST_F(ClipSetFolderReaderTest, SetFoldersAreTakenOnlyWithAGoodClipSetFileNamedAfterThem)
{
    // The make function builds the folder just before it is read, and problem is a part of the
    // message that must appear, not the whole of it.
    struct Row {
        const char* what;
        std::function<void()> make;
        ClipSetFolderStatus status;
        const char* problem;
    };
    const Row rows[] = {
        {"a file", [&] { writeBytes(scratch("T/Work"), "x"); }, ClipSetFolderStatus::notAFolder,
         "not a folder"},
        {"no set file", [&] { write("T/Work/Clip0.qzn", clipFile("x")); },
         ClipSetFolderStatus::noClipSetFile, "Work.qzn"},
        {"set file in another case", [&] { write("T/Work/work.qzn", setFile("Work")); },
         ClipSetFolderStatus::noClipSetFile, "Work.qzn"},
        {"no name",
         [&] {
             QJsonObject d = setFile("Work");
             d.remove("name");
             write("T/Work/Work.qzn", d);
         },
         ClipSetFolderStatus::clipSetFileRefused, "no \"name\""},
        {"no created date",
         [&] {
             QJsonObject d = setFile("Work");
             d.remove("createdDate");
             write("T/Work/Work.qzn", d);
         },
         ClipSetFolderStatus::clipSetFileRefused, "no \"createdDate\""},
        {"date as text",
         [&] {
             QJsonObject d = setFile("Work");
             d["createdDate"] = "yesterday";
             write("T/Work/Work.qzn", d);
         },
         ClipSetFolderStatus::clipSetFileRefused, "\"createdDate\" is not a date"},
        {"name as number",
         [&] {
             QJsonObject d = setFile("Work");
             d["name"] = 7;
             write("T/Work/Work.qzn", d);
         },
         ClipSetFolderStatus::clipSetFileRefused, "\"name\" is not a string"},
        {"empty name", [&] { write("T/Work/Work.qzn", setFile("")); },
         ClipSetFolderStatus::clipSetFileRefused, "\"name\" is empty"},
        {"not a property list", [&] { writeBytes(scratch("T/Work/Work.qzn"), "garbage <<<"); },
         ClipSetFolderStatus::clipSetFileRefused, "malformed XML"},
        {"an array",
         [&] {
             // This parses without error, so the refusal has to come from the check on the root's
             // type and not from the parser.
             writeBytes(scratch("T/Work/Work.qzn"),
                        "<?xml version=\"1.0\"?><plist><array/></plist>");
         },
         ClipSetFolderStatus::clipSetFileRefused, "not a dictionary"},
    };
    for (const Row& row : rows) {
        // Each row starts from nothing. The first one leaves a plain file at T/Work, and the
        // second needs a folder of that name.
        QDir(scratch("T")).removeRecursively();
        row.make();
        const ClipSetFolder folder = readClipSetFolder(scratch("T/Work"));
        EXPECT_EQ(folder.status, row.status) << row.what;
        EXPECT_TRUE(folder.problem.contains(QString::fromUtf8(row.problem)))
            << row.what << ": " << folder.problem.toStdString();
        // A folder that is refused must offer no clip files, or a caller that looks only at the
        // list would go on with them.
        if (row.status != ClipSetFolderStatus::ok)
            EXPECT_TRUE(folder.clipFiles.isEmpty()) << row.what;
    }
}

TEST_F(ClipSetFolderReaderTest, HostileClipFilesAreRefusedWithTheirReason)
{
    // Serves twice: its bytes are the source of the truncated file, and the file itself is read at
    // the end.
    const QByteArray good = fileBytes(write("good.qzn", clipFile("fine")));
    struct Row {
        const char* what;
        std::function<QString()> make;
        const char* problem;
    };
    // Makes a builder for a clip file with one key changed; an undefined value stands for removing
    // the key. The inner lambda copies key and value because it runs in the loop below, after this
    // call has returned.
    auto with = [&](const char* key, const QJsonValue& value) {
        return [=, this] {
            QJsonObject d = clipFile("x");
            if (value.isUndefined())
                d.remove(QString::fromLatin1(key));
            else
                d[QString::fromLatin1(key)] = value;
            return write("bad.qzn", d);
        };
    };
    // A missing "hashKey" is refused here, whereas one of the wrong type is accepted in the next
    // test: the key has to be there, but its value isn't relied on.
    const Row rows[] = {
        {"no data", with("dataDictionary", QJsonValue::Undefined), "no \"dataDictionary\""},
        {"no hash", with("hashKey", QJsonValue::Undefined), "no \"hashKey\""},
        {"data as text", with("dataDictionary", "AAAA"), "\"dataDictionary\" is not data"},
        {"nested value", with("tags", nestedArray(4)), "nesting deeper"},
        {"archive of another class",
         with("dataDictionary", jsonArchive(QJsonObject{{"a", "b"}}, "NSURL")),
         "class \"NSURL\", not a dictionary"},
        {"archive that is no archive", with("dataDictionary", jsonData("plain bytes")),
         "data dictionary can't be read"},
        {"empty archive", with("dataDictionary", jsonArchive(QJsonObject{})), "holds no data"},
        {"truncated",
         [&] {
             // Half of the XML leaves elements open, which the parser reports as malformed.
             writeBytes(scratch("bad.qzn"), good.left(good.size() / 2));
             return scratch("bad.qzn");
         },
         "malformed XML"},
        {"binary truncated",
         [&] {
             // A binary property list keeps the offsets needed to read it in a trailer at the end,
             // so losing the last 9 bytes is enough to spoil the whole file.
             const QByteArray binary = fileBytes(write("bin.qzn", clipFile("b"), "binary"));
             writeBytes(scratch("bad.qzn"), binary.left(binary.size() - 9));
             return scratch("bad.qzn");
         },
         ""},
        {"too large",
         [&] {
             QFile file(scratch("bad.qzn"));
             file.open(QIODevice::WriteOnly);
             // One byte above the limit is the smallest size that must be refused.
             file.resize(kMaxClipFileBytes + 1); // sparse: costs no disk
             return scratch("bad.qzn");
         },
         "larger than"},
        {"a pipe",
         [&] {
             // mkfifo fails when the path already exists. The type has to be checked before a
             // normal open for reading, which would wait for a writer that never comes and hang
             // the test.
             QFile::remove(scratch("bad.qzn"));
             ::mkfifo(QFile::encodeName(scratch("bad.qzn")).constData(), 0600);
             return scratch("bad.qzn");
         },
         "not a regular file"},
        {"a link to a device",
         [&] {
             QFile::remove(scratch("bad.qzn"));
             // Reading /dev/zero never reaches an end. The link must be judged by what it points
             // to, since the link's own name looks like any clip file.
             QFile::link(QStringLiteral("/dev/zero"), scratch("bad.qzn"));
             return scratch("bad.qzn");
         },
         "not a regular file"},
        {"a folder",
         [&] {
             // Has a name of its own because the QFile::remove at the start of each round doesn't
             // delete folders.
             QDir().mkpath(scratch("dir.qzn"));
             return scratch("dir.qzn");
         },
         "not a regular file"},
    };
    for (const Row& row : rows) {
        // Takes away the link or pipe itself, so that the next row can't write through it.
        QFile::remove(scratch("bad.qzn"));
        const QString path = row.make();
        const ClipFile clip = readClipFile(path);
        EXPECT_EQ(clip.status, ClipFileStatus::refused) << row.what;
        EXPECT_FALSE(clip.problem.isEmpty()) << row.what;
        EXPECT_TRUE(clip.problem.contains(QString::fromUtf8(row.problem)))
            << row.what << ": " << clip.problem.toStdString();
    }
    // The unchanged file is still accepted, which shows that the rows were refused for what they
    // changed and not for something clipFile always writes.
    EXPECT_EQ(readClipFile(scratch("good.qzn")).status, ClipFileStatus::ok);
}

TEST_F(ClipSetFolderReaderTest, OtherFieldsOfAnotherTypeAreLeftToTheStore)
{
    // The store takes each key's fallback; the hash is computed from the
    // data whatever the file says.
    struct Row {
        const char* key;
        QJsonValue value;
    };
    // Each row replaces one value of a good clip file with another type or, for "hashKey", also
    // with a fraction.
    const Row rows[] = {{"hashKey", "12"},
                        {"hashKey", 1.5},
                        {"title", 5},
                        {"createdDate", "2024-01-01"},
                        {"status", "yes"},
                        {"osType", "MacOS"},
                        {"tags", QJsonArray{1, 2}},
                        {"name", 7}};
    for (const Row& row : rows) {
        QJsonObject d = clipFile("kept");
        d[QString::fromLatin1(row.key)] = row.value;
        const ClipFile clip = readClipFile(write("odd.qzn", d));
        EXPECT_EQ(clip.status, ClipFileStatus::ok) << row.key << ": " << clip.problem.toStdString();
        // The expected hash depends only on the text in the archive, so it is the same for each
        // row, whatever "hashKey" holds.
        EXPECT_EQ(clip.clip.hash, ClipHash::clipboardHash(textDictionary("kept"))) << row.key;
    }
}

TEST_F(ClipSetFolderReaderTest, AFolderThatCannotBeListedSaysWhy)
{
    // Permission bits don't stop the superuser, so the folder below would be listed and the test
    // would fail for no reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser lists every folder";
    // The set file is a good one, which leaves the missing permission as the only reason to refuse
    // the folder.
    write("Locked/Locked.qzn", setFile("Locked"));
    ::chmod(QFile::encodeName(scratch("Locked")).constData(), 0);
    // The mode is put back right after this read and before the checks, because a folder with mode
    // 0 can't be emptied by its owner when the scratch files are cleared away.
    const ClipSetFolder folder = readClipSetFolder(scratch("Locked"));
    ::chmod(QFile::encodeName(scratch("Locked")).constData(), 0700);
    EXPECT_EQ(folder.status, ClipSetFolderStatus::cannotList);
    EXPECT_TRUE(folder.problem.contains("Permission denied")) << folder.problem.toStdString();
}

} // namespace
