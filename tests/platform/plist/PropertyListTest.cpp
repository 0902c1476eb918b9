/*
 * Checks PropertyList in both encodings, XML and binary. Values are written and read back,
 * exchanged with Python's plistlib in both directions, and saved to and loaded from files. The
 * rest covers refusals: malformed XML, declared entities, deep nesting, too many objects, keys
 * with NUL, cut documents and the saved fuzzer inputs. BinaryPlistWriter supplies the binary
 * documents that need exact bytes. Reads return a value or an error text, and tests look at ok
 * before they use the value.
 */
#include "platform/plist/PropertyList.h"

#include "BinaryPlistWriter.h"
#include "PlistCorpus.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

ToolResult python(const QString& script, const QByteArray& input = {})
{
    return runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, input,
                   60000);
}

// One value for each type the tests care about, nested containers included. The hashKey is too
// large for a double to hold exactly, so a reader that took integers through floating point would
// change it. The text has the characters XML must escape plus a line break, and the data holds a
// NUL, hence its explicit length of 10.
QVariantMap sampleClipFile()
{
    return {
        {"name", QStringLiteral("History")},
        {"createdDate", QDateTime(QDate(2023, 7, 1), QTime(8, 30, 5), QTimeZone::utc())},
        {"hashKey", qint64(-763950724980358078LL)},
        {"osType", qint64(1)},
        {"isSystemClip", true},
        {"syncStatus", false},
        {"dataDictionary", QByteArray("bplist00\x00\x01", 10)},
        {"clipText", QString::fromUtf8("Grüße <&> \"quoted\"\nline two")},
        {"ratio", 0.1},
        {"list", QVariantList{qint64(1), QStringLiteral("x"), QVariantMap{{"k", 2.5}}}},
        {"empty", QVariantMap()},
    };
}

// Compares the whole map at once, so a value that comes back changed or missing at any depth fails
// the test.
TEST(PropertyListTest, XmlRoundTripsEveryType)
{
    const QVariantMap value = sampleClipFile();
    const QByteArray xml = PropertyList::toXml(value);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
    const PropertyList::ReadResult back = PropertyList::read(xml);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.value.toMap(), value);
}

// XML 1.0 can't hold these characters even as numeric references, so the writer has to carry such
// text in another way that the reader undoes. The literal is split after \x0c because a C++ hex
// escape takes in every hex digit that follows, and the b of "break" is one.
TEST(PropertyListTest, TextWithCharactersXmlForbidsSurvivesTheXmlForm)
{
    // Copied text may hold form feeds, vertical tabs, escape characters or
    // noncharacters; a clip file holding them must read back.
    const QString text = QString::fromUtf8("page\x0c"
                                           "break\x0b\x1b[0m\x01 end ") +
                         QChar(0xFFFE) + QChar(0xFFFF);
    // The second entry puts such a character in a key, so that keys must be handled as well as
    // values.
    const QVariantMap value{{"clipText", text}, {"title\x02", QStringLiteral("x")}};
    const PropertyList::ReadResult back = PropertyList::read(PropertyList::toXml(value));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.value.toMap(), value);
}

TEST(PropertyListTest, AnIndependentReaderReadsOurXml)
{
    const QByteArray xml = PropertyList::toXml(sampleClipFile());
    // JSON has no date or byte type, so the script turns the date into ISO text and the data into
    // hex before printing.
    const ToolResult result =
        python(QStringLiteral("import plistlib,sys,json\n"
                              "d=plistlib.loads(sys.stdin.buffer.read())\n"
                              "d['createdDate']=d['createdDate'].isoformat()\n"
                              "d['dataDictionary']=d['dataDictionary'].hex()\n"
                              "print(json.dumps(d))\n"),
               xml);
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QVariantMap seen = QJsonDocument::fromJson(result.out).toVariant().toMap();
    EXPECT_EQ(seen.value("createdDate").toString(), "2023-07-01T08:30:05");
    EXPECT_EQ(seen.value("hashKey").toLongLong(), -763950724980358078LL);
    EXPECT_EQ(seen.value("clipText").toString(), sampleClipFile().value("clipText").toString());
    // The hex of the ten sample bytes: the eight characters of bplist00, then 00 and 01. It shows
    // that the NUL didn't end the data early.
    EXPECT_EQ(seen.value("dataDictionary").toString(), "62706c69737430300001");
    EXPECT_EQ(seen.value("isSystemClip"), true);
    EXPECT_EQ(seen.value("ratio").toDouble(), 0.1);
}

// The same Python value is read from XML and from binary and must give the same result. It
// includes a negative integer, one that needs more than 32 bits, a character outside the 16-bit
// range and an empty list inside a dictionary inside a list.
TEST(PropertyListTest, ReadsXmlAndBinaryFromAnIndependentWriter)
{
    for (const char* format : {"FMT_XML", "FMT_BINARY"}) {
        const ToolResult result = python(
            QStringLiteral("import plistlib,sys,datetime\n"
                           "d={'name':'Work','createdDate':datetime.datetime(2022,3,4,5,6,7),"
                           "'hashKey':-42,'big':2**62,'f':-1.5,'t':True,'b':b'\\x00\\xff',"
                           "'s':'\\u00e9\\U0001F600','a':[{'x':[]}]}\n"
                           "sys.stdout.buffer.write(plistlib.dumps(d,fmt=plistlib.%1))\n")
                .arg(QLatin1String(format)));
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        const PropertyList::ReadResult back = PropertyList::readDictionary(result.out);
        ASSERT_TRUE(back.ok()) << format << ": " << back.error.toStdString();
        const QVariantMap map = back.value.toMap();
        EXPECT_EQ(map.value("name").toString(), "Work") << format;
        // The Python date has no time zone; plistlib writes it as UTC, so it must come back as
        // that UTC time, not shifted to the local zone.
        EXPECT_EQ(map.value("createdDate").toDateTime(),
                  QDateTime(QDate(2022, 3, 4), QTime(5, 6, 7), QTimeZone::utc()))
            << format;
        EXPECT_EQ(map.value("hashKey").toLongLong(), -42) << format;
        EXPECT_EQ(map.value("big").toLongLong(), qint64(1) << 62) << format;
        EXPECT_EQ(map.value("f").toDouble(), -1.5) << format;
        EXPECT_EQ(map.value("t").toBool(), true) << format;
        EXPECT_EQ(map.value("b").toByteArray(), QByteArray("\x00\xff", 2)) << format;
        EXPECT_EQ(map.value("s").toString(), QString::fromUtf8("é😀")) << format;
        EXPECT_EQ(map.value("a").toList().first().toMap().value("x").toList().size(), 0);
    }
}

// An array is a valid property list, so this document is refused only because readDictionary asks
// for more than read does.
TEST(PropertyListTest, ReadDictionaryRefusesOtherRoots)
{
    const PropertyList::ReadResult result =
        PropertyList::readDictionary(PropertyList::toXml(QVariantList{1, 2}));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains("not a dictionary"));
}

TEST(PropertyListTest, WritesFilesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Clip0.qzn");
    ASSERT_TRUE(PropertyList::writeXmlFile(path, sampleClipFile()));
    const PropertyList::ReadResult back = PropertyList::readDictionaryFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.toMap(), sampleClipFile());
    // A value that can't be written leaves the old file as it was.
    QString error;
    // A QUrl has no property list type, so writing must fail, and the error must name the type.
    EXPECT_FALSE(PropertyList::writeXmlFile(path, QVariantMap{{"bad", QUrl("file:///x")}}, &error));
    EXPECT_TRUE(error.contains("QUrl"));
    EXPECT_EQ(PropertyList::readDictionaryFile(path).value.toMap(), sampleClipFile());
    // Exactly one file may be left, so the failed write hasn't left a temporary file next to the
    // old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Clip0.qzn"});
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.qzn")).ok());
}

TEST(PropertyListTest, MalformedXmlIsRefusedWithAReason)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    struct Row {
        const char* what;
        QByteArray document;
        const char* expected;
    };
    // The tags are balanced, so the XML itself is well formed and only the depth limit can refuse
    // it. A reader that recursed once for each level could run out of stack on 100000 of them.
    const QByteArray deep = head + QByteArray("<array>").repeated(100000) +
                            QByteArray("</array>").repeated(100000) + "</plist>";
    // This would expand to just 10 * 10 = 100 characters. It is refused for declaring entities at
    // all and not for its size, which spares the reader from working out how far an expansion
    // would go.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><string>&b;</string></plist>";
    // Resolving this entity would put the contents of a local file into the value. It meets the
    // same refusal as the harmless-sized one above.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<plist><string>&x;</string></plist>";
    const Row rows[] = {
        {"empty", QByteArray(), "empty"},
        {"truncated", head + "<dict><key>a</key><string>b", "malformed XML"},
        {"unknown element", head + "<dict><key>a</key><blob/></dict></plist>", "unknown element"},
        {"deep nesting", deep, "nesting deeper"},
        {"entity expansion", laughs, "declares entities"},
        {"external entity", external, "declares entities"},
        {"not XML at all", "hello world", "malformed XML"},
        {"no value", head + "</plist>", ""},
    };
    for (const Row& row : rows) {
        const PropertyList::ReadResult result = PropertyList::read(row.document);
        EXPECT_FALSE(result.ok()) << row.what;
        EXPECT_TRUE(result.error.contains(QLatin1String(row.expected)))
            << row.what << ": " << result.error.toStdString();
    }
}

// Three parts: a large value that takes the skipping path, an error placed after data to test the
// line count, and markup inside data to show that skipping doesn't go past it.
TEST(PropertyListTest, LargeDataIsReadAndItsElementsAreStillChecked)
{
    // The text of <data> elements is skipped by the structural check only
    // when it is Base64; what follows is checked as before, with its lines
    // counted right.
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    // As 7 and 256 have no common factor, the pattern 3, 10, 17 and so on goes through all 256
    // byte values before it repeats.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    const QVariantMap map{{"dataDictionary", bytes}, {"name", QStringLiteral("History")}};
    const PropertyList::ReadResult read = PropertyList::read(PropertyList::toXml(map));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.value.toMap(), map);

    const QByteArray head = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>";
    const QByteArray afterData =
        head + "<key>d</key><data>\nAAAA\nBBBB\n</data>\n<key>e</key><blob/></dict></plist>";
    PropertyList::ReadResult refused = PropertyList::read(afterData);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("unknown element <blob> on line 6"))
        << refused.error.toStdString();
    // The dictionary, the outer array and the inner array make three nested containers against a
    // limit of 2. If everything up to the closing data tag were skipped, the arrays would never be
    // counted.
    const QByteArray markupInData =
        head + "<key>d</key><data>AA<array><array></array></array>AA</data></dict></plist>";
    PropertyListLimits shallow;
    shallow.maxDepth = 2;
    refused = PropertyList::read(markupInData, shallow);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("nesting deeper")) << refused.error.toStdString();
}

TEST(PropertyListTest, KeysWithANulCharacterAreRefused)
{
    // libplist stops the whole program with an assertion when it meets such
    // a key; the reader must refuse the document before.
    BinaryPlistWriter ascii;
    // The explicit length of 3 keeps the NUL and the b after it; a plain literal would end at the
    // a.
    const int key = ascii.addString(QByteArray("a\0b", 3));
    const int value = ascii.addString("v");
    const int dict = ascii.addDictionary({key}, {value});
    PropertyList::ReadResult result = PropertyList::read(ascii.finish(dict));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains("NUL")) << result.error.toStdString();

    BinaryPlistWriter utf16;
    // The same kind of key as UTF-16. There the letter a contains a zero byte as well, so the
    // check has to look at whole 16-bit units and not at single bytes.
    const int wideKey = utf16.addRaw(QByteArray("\x62\x00\x61\x00\x00\x00\x62", 7));
    const int wideValue = utf16.addString("v");
    const int wideDict = utf16.addDictionary({wideKey}, {wideValue});
    result = PropertyList::read(utf16.finish(wideDict));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains("NUL")) << result.error.toStdString();

    result = PropertyList::read(QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a\0b</key>"
                                           "<string>v</string></dict></plist>",
                                           68));
    EXPECT_FALSE(result.ok());
    // A NUL inside a string value (not a key) of a binary list reads (libplist
    // ends the string there).
    BinaryPlistWriter valueNul;
    const int text = valueNul.addString(QByteArray("a\0b", 3));
    result = PropertyList::read(valueNul.finish(text));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.value.toString().startsWith('a'));
}

// Both encodings must apply the limit: 2000 numbers against 1000 allowed.
TEST(PropertyListTest, ObjectCountsAreLimited)
{
    PropertyListLimits limits;
    limits.maxObjects = 1000;
    QVariantList many;
    for (int i = 0; i < 2000; ++i)
        many.append(i);
    EXPECT_FALSE(PropertyList::read(PropertyList::toXml(many), limits).ok());
    EXPECT_FALSE(PropertyList::read(PropertyList::toBinary(many), limits).ok());
    // The same document passes with the default limits, so the refusals above come from the
    // lowered limit and not from the list itself.
    EXPECT_TRUE(PropertyList::read(PropertyList::toBinary(many)).ok());
}

TEST(PropertyListTest, EveryTruncationOfABinaryListIsRefused)
{
    const QByteArray binary = PropertyList::toBinary(sampleClipFile());
    ASSERT_TRUE(binary.startsWith("bplist00"));
    // Makes sure the whole document reads back correctly first. Otherwise the refusals below could
    // have some other cause than the cut.
    ASSERT_EQ(PropertyList::read(binary).value.toMap(), sampleClipFile());
    for (qsizetype length = 0; length < binary.size(); ++length)
        EXPECT_FALSE(PropertyList::read(binary.left(length)).ok()) << length;
}

// Saved inputs may be accepted or refused. A refusal needs a reason, and an accepted value must
// give XML that the reader accepts in turn.
TEST(PropertyListTest, SavedFuzzerFindingsAreHandled)
{
    const std::vector<PlistCorpusFile> files = plistCorpusFiles();
    for (const PlistCorpusFile& file : files) {
        const std::string name = file.name.toStdString();
        ASSERT_TRUE(file.bytes) << name;
        const PropertyList::ReadResult result = PropertyList::read(*file.bytes);
        if (!result.ok()) {
            EXPECT_FALSE(result.error.isEmpty()) << name;
        } else {
            const QByteArray xml = PropertyList::toXml(result.value);
            // An empty result means toXml wrote nothing for this value, so there is no text to
            // read back. The check asks only that the XML can be read, not that it gives an equal
            // value.
            if (!xml.isEmpty())
                EXPECT_TRUE(PropertyList::read(xml).ok()) << name;
        }
    }
    // Guards against a missing or empty corpus folder, with which the loop would check nothing and
    // still pass.
    EXPECT_GT(files.size(), 100u);
}

} // namespace
