/*
 * Checks KeyedRecordArchive, which stores a list of string records as an array of keyed objects of
 * one class. A Shape gives the class name and the field keys, and a record is the list of its
 * field values in that same order. Archives to read come from Python through
 * keyedArchiveFromPython, whose script fragments append to the object list o so that the root
 * becomes object 1. Archives to write are checked by a separate Python reader and then by reading
 * them back. A result without records is a refusal and must carry an error; a result with an empty
 * list is a success.
 */
#include "platform/plist/KeyedRecordArchive.h"

#include "PythonArchive.h"
#include "Tools.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The order of the keys matters: it decides which position of a record holds which field, and
// twoRecords and the Python reader below follow the same order.
const KeyedRecordArchive::Shape kShape{
    QStringLiteral("EmojiItem"),
    {QStringLiteral("string"), QStringLiteral("metadata"), QStringLiteral("category")}};

ToolResult python(const QString& script, const QByteArray& input)
{
    return runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, input,
                   60000);
}

// An array of two items as the platform's archiver lays it out: the items'
// strings shared, the classes at the end.
const char* kTwoItems =
    "o+=[{'NS.objects':[U(2),U(6)],'$class':U(10)},"
    "{'string':U(3),'metadata':U(4),'category':U(5),'$class':U(9)},"
    "'\\U0001F44D','thumbs up','',"
    "{'string':U(7),'metadata':U(8),'category':U(5),'$class':U(9)},"
    "'\\U0001F1E9\\U0001F1EA','flag Germany',cls('EmojiItem'),"
    "{'$classname':'NSMutableArray','$classes':['NSMutableArray','NSArray','NSObject']}]";

// The records that kTwoItems describes: a thumbs-up, and a flag made of two code points. The last
// field is a null QString where the archive holds an empty string; Qt's comparison treats the two
// as equal.
QList<KeyedRecordArchive::Record> twoRecords()
{
    return {{QString::fromUtf8("\xF0\x9F\x91\x8D"), QStringLiteral("thumbs up"), QString()},
            {QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), QStringLiteral("flag Germany"),
             QString()}};
}

} // namespace

// The root in kTwoItems is an NSMutableArray, so this also shows that the mutable class is
// accepted. Both items refer to object 5 for their category, so the reader has to allow shared
// strings and not mistake them for a cycle.
TEST(KeyedRecordArchiveTest, ReadsTheArchiverLayoutInBothEncodings)
{
    for (bool xml : {false, true}) {
        const KeyedRecordArchive::Result result = KeyedRecordArchive::unarchive(
            keyedArchiveFromPython(QString::fromLatin1(kTwoItems), xml), kShape);
        // Must be an ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(result.records) << result.error.toStdString();
        EXPECT_EQ(*result.records, twoRecords()) << "xml " << xml;
    }
}

TEST(KeyedRecordArchiveTest, AnIndependentReaderSeesWhatWasArchived)
{
    const QByteArray archive = KeyedRecordArchive::archive(kShape, twoRecords());
    ASSERT_TRUE(archive.startsWith("bplist00"));
    // The script follows the references by hand and fails on a wrong archiver name, version or
    // class. An item's class chain must end in NSObject.
    const ToolResult read = python(QStringLiteral(R"PY(
import json, plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
assert a['$archiver'] == 'NSKeyedArchiver' and a['$version'] == 100000
o = a['$objects']
assert o[0] == '$null'
root = o[a['$top']['root'].data]
assert o[root['$class'].data]['$classname'] == 'NSArray'
out = []
for ref in root['NS.objects']:
    item = o[ref.data]
    assert o[item['$class'].data]['$classname'] == 'EmojiItem'
    assert o[item['$class'].data]['$classes'][-1] == 'NSObject'
    out.append([o[item[k].data] for k in ('string', 'metadata', 'category')])
print(json.dumps(out))
)PY"),
                                   archive);
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    const QJsonArray items = QJsonDocument::fromJson(read.out).array();
    ASSERT_EQ(items.size(), 2);
    // Emoji pass through the pipe unharmed because json.dumps escapes them by default: the
    // thumbs-up arrives as the surrogate pair D83D DC4D in plain ASCII, whatever encoding Python
    // uses for stdout.
    EXPECT_EQ(items.at(0).toArray().at(0).toString(), twoRecords().at(0).at(0));
    EXPECT_EQ(items.at(1).toArray().at(1).toString(), QStringLiteral("flag Germany"));
    EXPECT_EQ(items.at(1).toArray().at(2).toString(), QString());

    const KeyedRecordArchive::Result back = KeyedRecordArchive::unarchive(archive, kShape);
    ASSERT_TRUE(back.records) << back.error.toStdString();
    EXPECT_EQ(*back.records, twoRecords());
    // No records is a valid archive. It must give a present but empty list, which callers can tell
    // from a refusal.
    const KeyedRecordArchive::Result empty =
        KeyedRecordArchive::unarchive(KeyedRecordArchive::archive(kShape, {}), kShape);
    ASSERT_TRUE(empty.records);
    EXPECT_TRUE(empty.records->isEmpty());
}

// Each row has one fault and the words expected in the error, so that a refusal for some other
// reason doesn't count as a pass.
TEST(KeyedRecordArchiveTest, RefusesOtherShapesWithAReason)
{
    struct Row {
        const char* what;
        const char* python;
        const char* expected; // part of the error
    };
    // In "item of another class" object 1 is the array, 2 the item, 3 the string 'x', 4 the item's
    // class and 5 the array's. A null root is refused here, unlike in KeyedArchive. The row nested
    // too deep hides 40 lists under an unrelated key of an otherwise valid empty array, so depth
    // counts even in parts no record uses. The last row repeats one reference 10001 times, one
    // more than the limit, so the item count is limited even when few objects exist.
    const Row rows[] = {
        {"dictionary root", "o+=[{'NS.keys':[],'NS.objects':[],'$class':U(2)},cls('NSDictionary')]",
         "class \"NSDictionary\", not an array"},
        {"nil root", "a['$top']={'root':U(0)}", "nil"},
        {"item of another class",
         "o+=[{'NS.objects':[U(2)],'$class':U(5)},{'string':U(3),'metadata':U(3),"
         "'category':U(3),'$class':U(4)},'x',cls('KeyCombo'),cls('NSArray')]",
         "class \"KeyCombo\", not \"EmojiItem\""},
        {"item missing a key",
         "o+=[{'NS.objects':[U(2)],'$class':U(5)},{'string':U(3),'metadata':U(3),"
         "'$class':U(4)},'x',cls('EmojiItem'),cls('NSArray')]",
         "no string under \"category\""},
        {"field holding data",
         "o+=[{'NS.objects':[U(2)],'$class':U(5)},{'string':U(3),'metadata':U(3),"
         "'category':U(3),'$class':U(4)},b'x',cls('EmojiItem'),cls('NSArray')]",
         "no string under \"string\""},
        {"item that is a plain string",
         "o+=[{'NS.objects':[U(2)],'$class':U(3)},'x',cls('NSArray')]", "class \"unknown\""},
        {"array containing itself", "o+=[{'NS.objects':[U(1)],'$class':U(2)},cls('NSArray')]",
         "not a reference to an object"},
        {"dangling item", "o+=[{'NS.objects':[U(40)],'$class':U(2)},cls('NSArray')]",
         "refers to no object"},
        {"no item list", "o+=[{'$class':U(2)},cls('NSArray')]", "no item list"},
        {"other archiver", "a['$archiver']='NSArchiver'", "not made by a keyed archiver"},
        {"nested too deep",
         "x=[]\ny=x\nfor i in range(40):\n  y.append([]); y=y[0]\n"
         "o+=[{'NS.objects':[],'$class':U(2),'deep':x},cls('NSArray')]",
         "nest"},
        {"too many items",
         "o+=[{'NS.objects':[U(2)]*10001,'$class':U(5)},{'string':U(3),'metadata':U(3),"
         "'category':U(3),'$class':U(4)},'x',cls('EmojiItem'),cls('NSArray')]",
         "more than 10000 items"},
    };
    for (const Row& row : rows) {
        const QByteArray archive = keyedArchiveFromPython(QString::fromLatin1(row.python));
        ASSERT_FALSE(archive.isEmpty()) << row.what;
        const KeyedRecordArchive::Result result = KeyedRecordArchive::unarchive(archive, kShape);
        EXPECT_FALSE(result.records) << row.what;
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(row.expected)))
            << row.what << ": " << result.error.toStdString();
    }
    // Input that isn't an archive at all: nothing, the binary signature with two stray bytes,
    // plain text, and 2 MiB of one letter. The wording is left open here; only some reason is
    // required.
    for (const QByteArray& junk :
         {QByteArray(), QByteArray("bplist00\xff\xff", 10),
          QByteArray("not a property list at all"), QByteArray(2 << 20, 'x')}) {
        const KeyedRecordArchive::Result result = KeyedRecordArchive::unarchive(junk, kShape);
        EXPECT_FALSE(result.records);
        EXPECT_FALSE(result.error.isEmpty());
    }
}
