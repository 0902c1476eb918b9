/*
 * Checks KeyedArchive against a second implementation: what it writes is read by Python's
 * plistlib, and what it reads is made by plistlib or, for structures plistlib would not write, by
 * BinaryPlistWriter. The scripts need /usr/bin/python3; they take input on stdin and return
 * archive bytes or JSON on stdout. Decoding has three outcomes that the tests keep apart: a
 * dictionary, a null (ok, but isNull) and a refusal with an error text. Refusals mostly pass
 * through errorOf, which also checks that no entries leak out. The remaining tests feed in cut,
 * damaged, oversized and saved inputs, where a refusal must still give a reason.
 */
#include "platform/plist/KeyedArchive.h"
#include "platform/plist/PropertyList.h"

#include "BinaryPlistWriter.h"
#include "PlistCorpus.h"
#include "Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DataDictionary = KeyedArchive::DataDictionary;

// The script travels as the -c argument, which leaves stdin free for the input. A failed assert in
// a script ends Python with a non-zero exit code, so callers check exitCode before they look at
// the output.
ToolResult python(const QString& script, const QByteArray& input = {})
{
    return runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, input,
                   60000);
}

// Builds keyed archives the way the other platform's archiver lays them out,
// from a JSON description on stdin: {"root": "NSMutableDictionary",
// "value": "NSMutableData" | "NSData", "fmt": "binary" | "xml",
// "entries": [[key, hex], ...]}.
const char* kArchiveMaker = R"PY(
import json, plistlib, sys
description = json.load(sys.stdin)
UID = plistlib.UID
objects = ['$null']
def add(o):
    objects.append(o); return UID(len(objects) - 1)
root = {}
rootRef = add(root)
keys = [add(k) for k, _ in description['entries']]
values = []
for _, hexdata in description['entries']:
    data = bytes.fromhex(hexdata)
    if description.get('value') == 'NSMutableData':
        holder = {'NS.data': data}
        ref = add(holder)
        holder['$class'] = add({'$classname': 'NSMutableData',
                                '$classes': ['NSMutableData', 'NSData', 'NSObject']})
        values.append(ref)
    else:
        values.append(add(data))
root['NS.keys'] = keys
root['NS.objects'] = values
name = description.get('root', 'NSDictionary')
classes = [name, 'NSDictionary', 'NSObject'] if name != 'NSDictionary' else ['NSDictionary', 'NSObject']
root['$class'] = add({'$classname': name, '$classes': classes})
archive = {'$version': 100000, '$archiver': 'NSKeyedArchiver', '$top': {'root': rootRef},
           '$objects': objects}
def spell(o):
    # The XML form writes a reference as {"CF$UID": n}.
    if isinstance(o, UID): return {'CF$UID': o.data}
    if isinstance(o, dict): return {k: spell(v) for k, v in o.items()}
    if isinstance(o, list): return [spell(v) for v in o]
    return o
if description.get('fmt') == 'xml':
    sys.stdout.buffer.write(plistlib.dumps(spell(archive), fmt=plistlib.FMT_XML))
else:
    sys.stdout.buffer.write(plistlib.dumps(archive, fmt=plistlib.FMT_BINARY))
)PY";

// Reads an archive with plistlib and prints the dictionary it holds as JSON
// {key: hex}, or "null", resolving references by hand.
const char* kArchiveReader = R"PY(
import json, plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
assert a['$archiver'] == 'NSKeyedArchiver' and a['$version'] == 100000
objs = a['$objects']
assert objs[0] == '$null'
root = objs[a['$top']['root'].data]
cls = objs[root['$class'].data]
if cls['$classname'] == 'NSNull':
    print('null'); sys.exit(0)
assert cls['$classname'] in ('NSDictionary', 'NSMutableDictionary'), cls
assert cls['$classes'][-1] == 'NSObject'
out = {}
for k, v in zip(root['NS.keys'], root['NS.objects']):
    key = objs[k.data]; value = objs[v.data]
    assert isinstance(key, str) and isinstance(value, bytes)
    out[key] = value.hex()
print(json.dumps(out))
)PY";

// Describes the entries as JSON and lets kArchiveMaker build the archive. JSON has no type for raw
// bytes, so values cross as hex: "<b>Hello</b>" is sent as 3c623e48656c6c6f3c2f623e and turned
// back with bytes.fromhex.
QByteArray makeArchive(const DataDictionary& entries, const QString& rootClass,
                       const QString& valueClass, const QString& format)
{
    QVariantList list;
    // The outer QVariant keeps the pair together. Appending a bare QVariantList to another one
    // would pick the overload that joins lists, and the script would get a flat row of strings
    // instead of [key, hex] pairs.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        list.append(QVariant(QVariantList{it.key(), QString::fromLatin1(it.value().toHex())}));
    const QVariantMap description{
        {"root", rootClass}, {"value", valueClass}, {"fmt", format}, {"entries", list}};
    const ToolResult result =
        python(QString::fromUtf8(kArchiveMaker), QJsonDocument::fromVariant(description).toJson());
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // can't be used in a function that returns one. After a failure the caller still gets whatever
    // the script printed.
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

// Entries picked for their edges: plain text, bytes that aren't text, a type that is present with
// an empty value, a key with characters outside Latin-1 and outside the 16-bit range, and a value
// of 300 bytes, whose length doesn't fit in one byte.
DataDictionary sampleDictionary()
{
    DataDictionary dictionary;
    dictionary.insert("public.utf8-plain-text", QByteArray("Hello, world"));
    dictionary.insert("public.html", QByteArray("<b>Hello</b>"));
    // The length is spelled out because the data holds NUL bytes. Without it QByteArray would stop
    // at the first one and keep 8 of the 10 bytes.
    dictionary.insert("public.png", QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10));
    dictionary.insert("org.nspasteboard.ConcealedType", QByteArray(""));
    dictionary.insert(QString::fromUtf8("dyn.ä€😀"), QByteArray(300, 'x'));
    return dictionary;
}

// Covers the writer without help from the project's own reader, so a mistake made the same way in
// both can't hide. kArchiveReader resolves the references itself and asserts the archiver name,
// the version, the leading $null and the class chain.
TEST(KeyedArchiveTest, AnIndependentReaderSeesTheArchivedDictionary)
{
    const DataDictionary dictionary = sampleDictionary();
    const QByteArray archive = KeyedArchive::archiveDictionary(dictionary);
    ASSERT_TRUE(archive.startsWith("bplist00"));
    const ToolResult result = python(QString::fromUtf8(kArchiveReader), archive);
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QVariantMap seen = QJsonDocument::fromJson(result.out).toVariant().toMap();
    // The loop below can't notice a lost entry whose value is empty: looking up a missing key
    // gives empty bytes too, which equal the ConcealedType value. Comparing the sizes first
    // catches that.
    ASSERT_EQ(seen.size(), dictionary.size());
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        EXPECT_EQ(QByteArray::fromHex(seen.value(it.key()).toByteArray()), it.value())
            << it.key().toStdString();
}

// A null archive is a successful read, not an error, so ok and isNull must both hold. The Python
// side recognises it by the class name NSNull and prints the word null.
TEST(KeyedArchiveTest, TheNullArchiveIsAnNSNullRoot)
{
    const QByteArray archive = KeyedArchive::archiveNull();
    const ToolResult result = python(QString::fromUtf8(kArchiveReader), archive);
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // Python's print adds a newline, hence trimmed.
    EXPECT_EQ(result.out.trimmed(), "null");
    const KeyedArchive::Result decoded = KeyedArchive::unarchiveDictionary(archive);
    EXPECT_TRUE(decoded.ok());
    EXPECT_TRUE(decoded.isNull());
}

// Covers the reader without help from the project's own writer. The rows vary the root class, the
// value class and the encoding; the decoded dictionary must be the same for each.
TEST(KeyedArchiveTest, DecodesArchivesAnotherWriterMade)
{
    const DataDictionary dictionary = sampleDictionary();
    struct Row {
        const char* root;
        const char* value;
        const char* format;
    };
    // NSMutableData values are objects of their own with the bytes under NS.data, while NSData
    // values sit directly in the object list, so the reader has to follow two layouts. The XML row
    // also covers references spelled as a CF$UID dictionary instead of the binary UID type.
    const Row rows[] = {
        {"NSDictionary", "NSData", "binary"},
        {"NSMutableDictionary", "NSData", "binary"},
        {"NSMutableDictionary", "NSMutableData", "binary"},
        {"NSDictionary", "NSMutableData", "xml"},
    };
    for (const Row& row : rows) {
        const QByteArray archive =
            makeArchive(dictionary, row.root, row.value, QString::fromLatin1(row.format));
        const KeyedArchive::Result decoded = KeyedArchive::unarchiveDictionary(archive);
        // The row is named in the message because the three strings are the only way to tell which
        // layout failed. ASSERT ends the whole test here, so later rows don't run after a refusal.
        ASSERT_TRUE(decoded.ok()) << row.root << " " << row.value << " " << row.format << ": "
                                  << decoded.error.toStdString();
        EXPECT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.dictionary, dictionary) << row.root << " " << row.value;
    }
}

TEST(KeyedArchiveTest, RoundTripsEdgeDictionaries)
{
    // In order: no entries, an empty key, an empty value, one value of 1 << 20 = 1048576 bytes,
    // and the mixed sample.
    const QList<DataDictionary> cases = {
        {},
        {{"", QByteArray("empty key")}},
        {{"public.utf8-plain-text", QByteArray("")}},
        {{"public.tiff", QByteArray(1 << 20, '\xAB')}},
        sampleDictionary(),
    };
    for (const DataDictionary& dictionary : cases) {
        const KeyedArchive::Result decoded =
            KeyedArchive::unarchiveDictionary(KeyedArchive::archiveDictionary(dictionary));
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        // Matters most for the case with no entries: an empty dictionary must stay distinct from a
        // null archive, although both hold nothing.
        EXPECT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.dictionary, dictionary);
    }
}

// A minimal archive whose root object and its parts are given by the caller.
struct ArchiveParts {
    BinaryPlistWriter writer;
    int null = writer.addString("$null");
};

QByteArray wrap(BinaryPlistWriter& writer, int objectsArray, int rootUid)
{
    const int kArchiver = writer.addString("$archiver");
    const int kArchiverName = writer.addString("NSKeyedArchiver");
    const int kVersion = writer.addString("$version");
    const int version = writer.addInteger(100000);
    const int kTop = writer.addString("$top");
    const int kRoot = writer.addString("root");
    const int top = writer.addDictionary({kRoot}, {rootUid});
    const int kObjects = writer.addString("$objects");
    const int document = writer.addDictionary({kArchiver, kVersion, kTop, kObjects},
                                              {kArchiverName, version, top, objectsArray});
    return writer.finish(document);
}

// Decodes an archive that must be refused and hands back the reason. It also checks that the
// result carries no entries, so a reader that fails halfway may not return the part it had already
// read.
QString errorOf(const QByteArray& archive)
{
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.dictionary.isEmpty());
    return result.error;
}

// Runs a short Python body between a fixed start and a fixed end. The start defines U (a
// reference), cls (a class description) and a, an archive whose root is object 1 but which has no
// $objects yet. The body must set a['$objects'], normally with '$null' at index 0 and the root at
// index 1, and may change or replace anything else in a before the end writes it out in binary.
QByteArray archiveFromPython(const QString& body)
{
    const QString script =
        QStringLiteral("import plistlib,sys\nU=plistlib.UID\n"
                       "def cls(n): return {'$classname': n, '$classes': [n, 'NSObject']}\n"
                       "a={'$version':100000,'$archiver':'NSKeyedArchiver',"
                       "'$top':{'root':U(1)}}\n") +
        body +
        QStringLiteral("\nsys.stdout.buffer.write(plistlib.dumps(a,fmt="
                       "plistlib.FMT_BINARY))\n");
    const ToolResult result = python(script);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

// Each row breaks one rule of the layout and names the words that must appear in the error.
// Checking the words, not just the refusal, shows that the archive was turned down for the
// intended reason and not for an accident in the row's own script.
TEST(KeyedArchiveTest, RefusesWrongShapesWithAClearError)
{
    struct Row {
        const char* what;
        const char* python;
        const char* expected; // part of the error
    };
    // References are indexes into $objects. In the "value refers to the root" row, 0 is $null, 1
    // the root, 2 the key 'k' and 3 the class, so the value U(1) leads back to the root. In the
    // "dangling reference" row the list has the same four objects and U(99) points past them. A
    // value of U(0) gets the same error as a dangling one, and a $class that leads to an object
    // without a class name is reported as "unknown".
    const Row rows[] = {
        {"array root", "a['$objects']=['$null',{'NS.objects':[],'$class':U(2)},cls('NSArray')]",
         "class \"NSArray\", not a dictionary"},
        {"string value",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(3)],'$class':U(4)},'k','v',"
         "cls('NSDictionary')]",
         "not data"},
        {"data key",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(2)],'$class':U(3)},b'k',"
         "cls('NSDictionary')]",
         "not a string"},
        {"nested dictionary value",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(3)],'$class':U(4)},'k',"
         "{'NS.keys':[],'NS.objects':[],'$class':U(4)},cls('NSDictionary')]",
         "class \"NSDictionary\", not data"},
        {"value refers to the root",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(1)],'$class':U(3)},'k',"
         "cls('NSDictionary')]",
         "contains itself"},
        {"class refers to itself",
         "a['$objects']=['$null',{'NS.keys':[],'NS.objects':[],'$class':U(1)}]",
         "class \"unknown\""},
        {"dangling reference",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(99)],'$class':U(3)},'k',"
         "cls('NSDictionary')]",
         "refers to no object"},
        {"null value",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(0)],'$class':U(3)},'k',"
         "cls('NSDictionary')]",
         "refers to no object"},
        {"keys and values differ in number",
         "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[],'$class':U(3)},'k',"
         "cls('NSDictionary')]",
         "1 keys but 0 values"},
        {"duplicate key",
         "a['$objects']=['$null',{'NS.keys':[U(2),U(2)],'NS.objects':[U(3),U(3)],'$class':U(4)},"
         "'k',b'v',cls('NSDictionary')]",
         "appears twice"},
        {"no $null",
         "a['$objects']=[{'NS.keys':[],'NS.objects':[],'$class':U(1)},cls('NSDictionary')]",
         "does not start with $null"},
        {"other archiver", "a['$archiver']='NSArchiver'\na['$objects']=['$null']",
         "not made by a keyed archiver"},
        {"other version", "a['$version']=99999\na['$objects']=['$null']",
         "unsupported version 99999"},
        {"root is not a reference", "a['$top']={'root':1}\na['$objects']=['$null']",
         "names no root object"},
        {"root out of range", "a['$top']={'root':U(7)}\na['$objects']=['$null']",
         "refers to no object"},
        {"not a dictionary at the top", "a=[1,2,3]", "root is not a dictionary"},
    };
    for (const Row& row : rows) {
        const QByteArray archive = archiveFromPython(QString::fromLatin1(row.python));
        // An empty result means the script failed, which is a fault of the row and not of the
        // reader. Stopping here keeps the two apart.
        ASSERT_FALSE(archive.isEmpty()) << row.what;
        const QString error = errorOf(archive);
        EXPECT_TRUE(error.contains(QString::fromLatin1(row.expected)))
            << row.what << ": " << error.toStdString();
    }
}

// The reader refuses a whole archive for one key holding NUL, while the writer leaves out just
// that entry and keeps the others. What the writer produces therefore stays readable.
TEST(KeyedArchiveTest, KeysHoldingNulAreRefusedBothWays)
{
    // The doubled backslash lets Python, not C++, turn the escape into a NUL. A real NUL couldn't
    // be passed, since it would end the command-line argument.
    const QByteArray archive = archiveFromPython(QStringLiteral(
        "a['$objects']=['$null',{'NS.keys':[U(2)],'NS.objects':[U(3)],'$class':U(4)},"
        "'public.utf8\\x00text',b'v',cls('NSDictionary')]"));
    EXPECT_TRUE(errorOf(archive).contains("NUL"));

    const QString bad = QStringLiteral("public.") + QChar(0) + QStringLiteral("text");
    // Two entries go in and one comes out. The successful read shows that the bad key never
    // reached the archive, as the reader would have refused it.
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(
        KeyedArchive::archiveDictionary({{bad, QByteArray("x")}, {"public.html", "<b>"}}));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.dictionary, (DataDictionary{{"public.html", "<b>"}}));
}

// A root of U(0) means null and reads well, without any NSNull object. This differs from a
// dictionary value of U(0), which is refused as referring to no object.
TEST(KeyedArchiveTest, ARootReferenceToNullIsANullArchive)
{
    const QByteArray archive =
        archiveFromPython(QStringLiteral("a['$top']={'root':U(0)}\na['$objects']=['$null']"));
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.isNull());
}

// A binary property list is read from its end: the last 32 bytes are the trailer that locates the
// offset table and the top object. Any cut makes the reader take other bytes for the trailer, so
// it has to check what it finds there before using it.
TEST(KeyedArchiveTest, EveryTruncationIsRefusedWithoutCrashing)
{
    const QByteArray archive = KeyedArchive::archiveDictionary(sampleDictionary());
    // Runs from the empty input to one byte short of the whole, because the full archive is valid.
    for (qsizetype length = 0; length < archive.size(); ++length) {
        const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive.left(length));
        EXPECT_FALSE(result.ok()) << "length " << length;
        EXPECT_FALSE(result.error.isEmpty());
    }
}

// Doesn't demand a refusal. A changed byte may fall inside a value, where "abc" just becomes other
// data, or may already have had the new value. What is required is that reading returns at all and
// that a refusal comes with a reason.
TEST(KeyedArchiveTest, EverySingleByteCorruptionIsHandled)
{
    const QByteArray archive = KeyedArchive::archiveDictionary(
        {{"public.utf8-plain-text", QByteArray("abc")}, {"public.rtf", QByteArray("{\\rtf1}")}});
    for (qsizetype i = 0; i < archive.size(); ++i) {
        // The values are extremes for the fields of the format: no bits set, the low nibble full
        // (where a marker keeps its length), either side of the sign bit, and all bits set.
        for (int value : {0x00, 0x0F, 0x7F, 0x80, 0xFF}) {
            // A fresh copy for each value, so that the damage never adds up and exactly one
            // position differs from the valid archive.
            QByteArray damaged = archive;
            damaged[i] = char(value);
            const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(damaged);
            if (!result.ok())
                EXPECT_FALSE(result.error.isEmpty());
        }
    }
}

// The blocks build documents that a parser could only get through by endless recursion, huge
// allocations or reads out of bounds. Each is matched to its own error text where one is expected,
// so it is clear which check stopped it.
TEST(KeyedArchiveTest, HostileBinaryStructuresAreRefusedBeforeParsing)
{
    // A reference cycle inside the property list itself: an array holding
    // itself.
    {
        BinaryPlistWriter writer;
        // The first object added gets index 0, so this array's only element is the array itself.
        writer.addArray({0});
        EXPECT_TRUE(errorOf(writer.finish(0)).contains("contains itself"));
    }
    // A count far beyond the document.
    {
        BinaryPlistWriter writer;
        // Type 0x4 is data in the binary format. It claims 2^62 bytes and has three, so the count
        // has to be compared with the document's size before it is used to reserve memory or move
        // a position.
        writer.addWithClaimedCount(0x4, quint64(1) << 62, "abc");
        EXPECT_TRUE(errorOf(writer.finish(0)).contains("beyond the document"));
    }
    {
        BinaryPlistWriter writer;
        // Type 0xA is an array, whose count is in references and not bytes. Four billion fits an
        // unsigned 32-bit number but not a signed one.
        writer.addWithClaimedCount(0xA, 4'000'000'000ULL, QByteArray(8, '\0'));
        EXPECT_TRUE(errorOf(writer.finish(0)).contains("beyond the document"));
    }
    // Deep nesting: arrays inside arrays.
    {
        BinaryPlistWriter writer;
        // The chain has 5001 arrays with indexes up to 5000, too many for one-byte references. The
        // member set here and the argument to finish below must agree on 2.
        writer.refSize = 2;
        int inner = writer.addArray({});
        for (int i = 0; i < 5000; ++i)
            inner = writer.addArray({inner});
        // The array added last is the outermost one, so it is the top object.
        EXPECT_TRUE(errorOf(writer.finish(inner, 2)).contains("nesting deeper"));
    }
    // One megabyte referenced a hundred thousand times would expand to 100 GB
    // in a parser that copies shared objects.
    {
        BinaryPlistWriter writer;
        writer.refSize = 1;
        // Stored, this takes little more than 1 MiB: the data once, then 400 and 250 one-byte
        // references. Expanded it is 400 * 250 = 100000 copies. Nesting is only three levels deep
        // and no cycle exists, so the depth and cycle checks can't catch it; the reader has to add
        // up the expanded size.
        const int big = writer.addData(QByteArray(1 << 20, 'x'));
        const int level1 = writer.addArray(QList<int>(400, big));
        const int level2 = writer.addArray(QList<int>(250, level1));
        EXPECT_TRUE(errorOf(writer.finish(level2)).contains("expands to more than"));
    }
    // An offset table claiming more objects than it holds; a top object out
    // of range; a reference to a missing object.
    {
        BinaryPlistWriter writer;
        writer.addString("x");
        QByteArray document = writer.finish(0);
        // In the 32-byte trailer the object count is a big-endian 64-bit number that starts 24
        // bytes before the end. Adding 7 reaches its lowest byte, so the document now claims 200
        // objects but holds one.
        document[document.size() - 24 + 7] = char(200); // object count
        EXPECT_FALSE(errorOf(document).isEmpty());
        // finish doesn't change the writer, so the same single object can be written again, now
        // with a top index of 5 where only 0 exists.
        QByteArray badTop = writer.finish(5);
        EXPECT_TRUE(errorOf(badTop).contains("no valid top object"));
    }
    {
        BinaryPlistWriter writer;
        // The array is object 0 and the only one, so its reference to 9 has no target.
        writer.addArray({9});
        EXPECT_TRUE(errorOf(writer.finish(0)).contains("does not exist"));
    }
    // A dictionary whose key is not a string.
    {
        BinaryPlistWriter writer;
        const int key = writer.addInteger(1);
        const int value = writer.addString("v");
        const int dict = writer.addDictionary({key}, {value});
        EXPECT_TRUE(errorOf(writer.finish(dict)).contains("key is not a string"));
    }
}

// Shows that the entry limit is inclusive, 50 entries passing a limit of 50, and that the byte
// limit works separately from it.
TEST(KeyedArchiveTest, TooManyEntriesAreRefused)
{
    DataDictionary dictionary;
    for (int i = 0; i < 50; ++i)
        dictionary.insert(QStringLiteral("type.%1").arg(i), QByteArray("x"));
    KeyedArchive::Limits limits;
    limits.maxEntries = 10;
    const KeyedArchive::Result result =
        KeyedArchive::unarchiveDictionary(KeyedArchive::archiveDictionary(dictionary), limits);
    EXPECT_FALSE(result.ok());
    limits.maxEntries = 50;
    EXPECT_TRUE(
        KeyedArchive::unarchiveDictionary(KeyedArchive::archiveDictionary(dictionary), limits)
            .ok());
    // maxEntries stays at 50, so only the size can cause this refusal. The key names alone come to
    // 340 characters (10 of 6 and 40 of 7), well over 100 bytes.
    limits.maxArchiveBytes = 100;
    EXPECT_TRUE(
        KeyedArchive::unarchiveDictionary(KeyedArchive::archiveDictionary(dictionary), limits)
            .error.contains("larger than"));
}

TEST(KeyedArchiveTest, TheLargestDictionaryAllowedIsReadInOnePass)
{
    // As many entries as the limit allows: reading must stay linear in the
    // entry count, or such an archive holds up its reader for minutes.
    const KeyedArchive::Limits limits;
    DataDictionary dictionary;
    for (qint64 i = 0; i < limits.maxEntries; ++i)
        dictionary.insert(QStringLiteral("t%1").arg(i), QByteArray("x"));
    const QByteArray archive = KeyedArchive::archiveDictionary(dictionary);
    QElapsedTimer clock;
    // Started after the archive is built and stopped before the comparison, so that only the
    // reading is timed.
    clock.start();
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive, limits);
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.dictionary, dictionary);
    // A walk from the start of the arrays for every entry takes minutes here;
    // one pass well under a second (a wide margin for a loaded machine).
    EXPECT_LT(elapsed, 20000);
}

// Replays the saved inputs through the archive reader. Many may be refused, but what does decode
// to a dictionary must survive being archived and read again. That can hold although the writer
// drops keys with NUL, because the reader never lets such keys through.
TEST(KeyedArchiveTest, SavedFuzzerFindingsAreHandled)
{
    const std::vector<PlistCorpusFile> files = plistCorpusFiles();
    for (const PlistCorpusFile& file : files) {
        const std::string name = file.name.toStdString();
        ASSERT_TRUE(file.bytes) << name;
        const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(*file.bytes);
        if (!result.ok())
            EXPECT_FALSE(result.error.isEmpty()) << name;
        // Checks the status and not just ok, since a null archive is also ok but has no dictionary
        // to write back.
        if (result.status == KeyedArchive::Result::Status::Dictionary)
            EXPECT_EQ(KeyedArchive::unarchiveDictionary(
                          KeyedArchive::archiveDictionary(result.dictionary))
                          .dictionary,
                      result.dictionary)
                << name;
    }
    // With a wrong or empty corpus folder the loop would run zero times and the test would pass
    // without checking anything.
    EXPECT_GT(files.size(), 100u);
}

} // namespace
