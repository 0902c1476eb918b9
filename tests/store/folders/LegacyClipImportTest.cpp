/*
 * Covers the import of old clip records in three layers: convertLegacyClip turns one record into a
 * clip of the import format, LegacyClipImporter takes whole folders of records into clip sets, and
 * importClipAndClearClipboard stores a single converted clip. The converter tests build their
 * records in memory. The importer tests write property lists with Python, so the reader is checked
 * against an independent writer, and run the importer on a worker thread.
 */
#include "FolderTestSupport.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/InProcessClipboard.h"
#include "store/folders/ImportClipAndClearClipboard.h"
#include "store/folders/LegacyClipConverter.h"
#include "store/folders/LegacyClipImporter.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

namespace {

using LegacyClipConverter::convertLegacyClip;

// A fixed moment passed in as the present, so that fallback dates can be compared exactly.
const QDateTime kNow = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone::utc());

// Values are raw bytes, even for text and times; decoding them is the converter's job, which the
// tests with broken UTF-8 rely on. A repeated key keeps its last value.
QVariantMap record(std::initializer_list<std::pair<const char*, QByteArray>> entries)
{
    QVariantMap map;
    for (const auto& [key, value] : entries)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

// The clip must hold an archive that can be read, as the optional is dereferenced directly.
ClipDictionary dataOf(const QVariantMap& clip)
{
    return *ClipArchive::unarchive(clip.value("dataDictionary").toByteArray()).dictionary;
}

TEST(LegacyClipConverter, ConvertsARecordIntoAClipOfTheImportFormat)
{
    // The old hash value, hotkey and lock have no counterpart in the result. The hash is worked
    // out anew from the data that is kept, and com.example.private is left out of that data.
    const QVariantMap old = record({{"TessarineClipCreator", "TextEdit"},
                                    {"TessarineClipTime", "20190102030405"},
                                    {"TessarineClipHashValue", "123"},
                                    {"TessarineHotkey", "x"},
                                    {"TessarineClipIsLocked", "1"},
                                    {"NSStringPboardType", "plain words"},
                                    {"NeXT Rich Text Format v1.0 pasteboard type", "{\\rtf1 x}"},
                                    {"com.example.private", "dropped"}});
    const std::optional<QVariantMap> clip = convertLegacyClip(old, kNow);
    ASSERT_TRUE(clip);
    ClipDictionary expected;
    expected.insert(QString(ClipboardType::String), "plain words");
    expected.insert(QString(ClipboardType::RTF), "{\\rtf1 x}");
    EXPECT_EQ(dataOf(*clip), expected);
    EXPECT_EQ(clip->value("appName"), "TextEdit");
    // The digits are year, month, day, hour, minute and second in the machine's own time zone:
    // 20190102030405 is 2 January 2019, 03:04:05.
    EXPECT_EQ(clip->value("creationDate").toDateTime(),
              QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5), QTimeZone::systemTimeZone()));
    EXPECT_EQ(clip->value("clipText"), "plain words");
    EXPECT_EQ(clip->value("category"), "Text");
    EXPECT_EQ(clip->value("hashKey").toLongLong(), ClipHash::clipboardHash(expected));
    EXPECT_EQ(clip->value("osType"), "MacOS");
    EXPECT_EQ(clip->value("title"), "");
    EXPECT_EQ(clip->value("tags"), "");
    EXPECT_EQ(clip->value("isSystemClip").toLongLong(), 0);
    // The nine keys checked above plus dataDictionary make ten, so an additional key in the result
    // fails here.
    EXPECT_EQ(clip->size(), 10);
}

TEST(LegacyClipConverter, KindTextAndDateRules)
{
    // An e with a combining accent is one character but two UTF-16 units. The 2500 repeats are
    // 5000 units, and clipText is cut to 2001 characters, which is 4002 units; a cut by units
    // would give a different text.
    const QString longText = QString::fromUtf8("e\u0301").repeated(2500); // 2 units each
    // One record and what must come of it. An empty text means that the clip must have no clipText
    // key at all.
    struct Row {
        const char* what;
        QVariantMap record;
        const char* kind; // nullptr: dropped
        QString text;
    };
    // A picture wins over text that comes with it, and a link anywhere in the text makes the kind
    // URL while the whole text is kept. Rich text alone, or text that cannot be decoded, gives no
    // clip. The long text is fetched as rows[7] after the loop, so new rows belong behind it.
    const Row rows[] = {
        {"png and string",
         record({{"Apple PNG pasteboard type", "png"}, {"NSStringPboardType", "t"}}),
         "Image",
         {}},
        {"old tiff name", record({{"NeXT TIFF v4.0 pasteboard type", "tiff"}}), "Image", {}},
        {"link among words", record({{"public.utf8-plain-text", "see https://example.org now"}}),
         "URL", "see https://example.org now"},
        {"plain words", record({{"NSStringPboardType", "nothing to see"}}), "Text",
         "nothing to see"},
        {"only a URL", record({{"Apple URL pasteboard type", "https://a.example"}}), "URL",
         "https://a.example"},
        {"only rich text", record({{"NSRTFPboardType", "{\\rtf1 x}"}}), nullptr, {}},
        {"text that is not UTF-8",
         record({{"NSStringPboardType", QByteArray("\xff\xfe", 2)}}),
         nullptr,
         {}},
        {"long text", record({{"NSStringPboardType", longText.toUtf8()}}), "Text",
         QString::fromUtf8("e\u0301").repeated(2001)},
        {"exactly 2001", record({{"NSStringPboardType", QByteArray(2001, 'a')}}), "Text",
         QString(2001, QLatin1Char('a'))},
    };
    for (const Row& row : rows) {
        QString why;
        const std::optional<QVariantMap> clip = convertLegacyClip(row.record, kNow, &why);
        if (!row.kind) {
            EXPECT_FALSE(clip) << row.what;
            // A dropped record must also say why.
            EXPECT_FALSE(why.isEmpty()) << row.what;
            continue;
        }
        ASSERT_TRUE(clip) << row.what;
        EXPECT_EQ(clip->value("category").toString(), QString::fromUtf8(row.kind)) << row.what;
        EXPECT_EQ(clip->value("clipText").toString(), row.text) << row.what;
        // value() gives an empty string both for a missing key and for an empty text, so the key's
        // presence is checked separately.
        EXPECT_EQ(clip->contains("clipText"), !row.text.isEmpty()) << row.what;
    }
    // The data keeps the whole long text.
    const auto clip = convertLegacyClip(rows[7].record, kNow);
    // The cut applies to clipText only; the archived bytes are still the full 2500 repeats.
    EXPECT_EQ(dataOf(*clip).value(ClipboardType::String), longText.toUtf8());
    EXPECT_EQ(characterCount(clip->value("clipText").toString()), 2001);
}

TEST(LegacyClipConverter, CreatorAndTimeFallBack)
{
    const QByteArray text = "x";
    auto convert = [&](QVariantMap r) {
        // Every record gets some text, because without usable data there would be no clip to
        // dereference. The map is taken by value, so this leaves the caller's map alone.
        r.insert("NSStringPboardType", text);
        return *convertLegacyClip(r, kNow);
    };
    EXPECT_EQ(convert({}).value("appName"), "Tessarine Pro");
    // The byte 0xff never occurs in UTF-8, so this creator cannot be decoded and counts as
    // missing.
    EXPECT_EQ(convert({{"TessarineClipCreator", QByteArray("\xff", 1)}}).value("appName"),
              "Tessarine Pro");
    EXPECT_EQ(convert({}).value("creationDate").toDateTime(), kNow);
    // A time that cannot be decoded counts as missing and gives kNow, unlike the empty or
    // unparsable times below, which leave the key out.
    EXPECT_EQ(convert({{"TessarineClipTime", QByteArray("\xff", 1)}}).value("creationDate"),
              QVariant(kNow));
    // A time that does not parse leaves the date to the import.
    EXPECT_FALSE(convert({{"TessarineClipTime", QByteArray()}}).contains("creationDate"));
    EXPECT_FALSE(
        convert({{"TessarineClipTime", QByteArray("yesterday")}}).contains("creationDate"));
    // The identifier's own data wins over an older name's.
    const auto both = convertLegacyClip(
        record({{"NSStringPboardType", "old"}, {"public.utf8-plain-text", "new"}}), kNow);
    EXPECT_EQ(both->value("clipText"), "new");
}

TEST(LegacyClipConverter, TheTypeTableKeepsEighteenTypesAsIdentifiers)
{
    EXPECT_EQ(LegacyClipConverter::keptTypes().size(), 17); // two constants share one string
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("NSStringPboardType"), "public.utf8-plain-text");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("Apple HTML pasteboard type"), "public.html");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("NeXT RTFD pasteboard type"),
              "com.apple.flat-rtfd");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("Apple PDF pasteboard type"), "com.adobe.pdf");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("NSFindPanelSearchOptionsPboardType"),
              "com.apple.cocoa.pasteboard.find-panel-search-options");
    // An identifier maps to itself, so records that already use the newer names pass through. A
    // type that is not kept gives an empty string.
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("public.file-url"), "public.file-url");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("public.jpeg"), "");
    EXPECT_EQ(LegacyClipConverter::typeIdentifier("NSFilenamesPboardType"), "");
}

// Fills a folder of old data and runs the importer over it. Nothing here creates root in advance,
// so a test that writes no file sees a missing folder.
class LegacyClipImportTest : public FolderTest {
protected:
    void writeRecord(const QString& path, const QJsonObject& entries)
    {
        QJsonObject dictionary;
        // Each value is wrapped as data, since the records hold bytes where a plain JSON string
        // would become a property-list string.
        for (auto it = entries.begin(); it != entries.end(); ++it)
            dictionary.insert(it.key(), jsonData(it.value().toString().toUtf8()));
        // Folders come into being through the file's path: writing Work/a.plist under root also
        // makes the archive folder Work.
        QDir().mkpath(QFileInfo(path).path());
        pythonWrite(
            QJsonArray{QJsonObject{{"path", path}, {"dict", dictionary}, {"fmt", "binary"}}});
    }
    void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs one import, of the history or of the archives, and returns its report. The report is
    // filled on the worker and read after runOnWorker has returned. refusedArchives collects names
    // from the archive import's callback and plays no part for the history.
    LegacyClipImporter::Report run(bool history, QStringList* refusedArchives = nullptr)
    {
        LegacyClipImporter::Report report;
        EXPECT_TRUE(runOnWorker([&](GuiThreadHandOff& gui) {
            LegacyClipImporter importer(*store, gui);
            report = history ? importer.importOldHistory(root)
                             : importer.importOldArchives(root, [&](const QString& name) {
                                   if (refusedArchives)
                                       refusedArchives->append(name);
                               });
        }));
        return report;
    }

    QString root = folder.filePath("TessarineClips copy");
};

TEST_F(LegacyClipImportTest, TheHistoryGoesIntoItsOwnSet)
{
    writeRecord(root + "/ClipRecorder/1.plist",
                {{"NSStringPboardType", "first"}, {"TessarineClipTime", "20200101120000"}});
    writeRecord(root + "/ClipRecorder/2.plist",
                {{"NSStringPboardType", "second"}, {"TessarineClipTime", "20200101130000"}});
    writeBytes(root + "/ClipRecorder/.DS_Store", "\0\0\0\1Bud1");
    // A file that cannot be read as a property list is counted in filesRefused and named in
    // problems. The rich-text record below is readable but gives no clip, so it is counted in
    // recordsWithoutClip and adds no problem.
    writeBytes(root + "/ClipRecorder/broken.plist", "not a property list");
    writeRecord(root + "/ClipRecorder/3.plist", {{"NSRTFPboardType", "{\\rtf1 only}"}});
    const LegacyClipImporter::Report report = run(true);
    EXPECT_EQ(report.ending, LegacyClipImporter::Report::Ending::imported);
    EXPECT_EQ(report.clipsImported, 2);
    EXPECT_EQ(report.recordsWithoutClip, 1);
    EXPECT_EQ(report.filesRefused, 1);
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems.front().startsWith("ClipRecorder/broken.plist: "));
    // Newest first: the second record's time is one hour later than the first's.
    EXPECT_EQ(textsOf(ClipSetName::LegacyHistory), (QStringList{"second", "first"}));
    const Clip newest = clipsOf(ClipSetName::LegacyHistory).front();
    EXPECT_EQ(newest.appName, "Tessarine Pro");
    // The converter writes osType as the text MacOS; in the stored clip it has become the number
    // 1.
    EXPECT_EQ(*newest.osType, 1);
    EXPECT_EQ(newest.createdDate,
              QDateTime(QDate(2020, 1, 1), QTime(13, 0), QTimeZone::systemTimeZone()));
}

TEST_F(LegacyClipImportTest, MissingOrEmptyHistory)
{
    // A missing folder means no old data, while an existing but empty one counts as an import of
    // zero clips.
    EXPECT_EQ(run(true).ending, LegacyClipImporter::Report::Ending::noOldData);
    QDir().mkpath(root + "/ClipRecorder");
    const LegacyClipImporter::Report empty = run(true);
    EXPECT_EQ(empty.ending, LegacyClipImporter::Report::Ending::imported);
    EXPECT_EQ(empty.clipsImported, 0);
    // An empty history does not create its set, whereas an empty archive folder does get one in
    // the archive test below.
    EXPECT_FALSE(setNamed(ClipSetName::LegacyHistory).isStored());
}

TEST_F(LegacyClipImportTest, EachArchiveBecomesItsOwnSet)
{
    // ClipRecorder holds the history, so the archive import must pass over it. The loose files
    // beside it are no archives either, as only folders become sets.
    writeRecord(root + "/ClipRecorder/1.plist", {{"NSStringPboardType", "history, not archive"}});
    writeBytes(root + "/.DS_Store", "junk");
    writeBytes(root + "/loose file", "junk");
    writeRecord(root + "/Work/a.plist", {{"NSStringPboardType", "work a"}});
    writeRecord(root + "/Work/b.plist", {{"NSStringPboardType", "work b"}});
    writeRecord(root + "/Home/a.plist", {{"NSStringPboardType", "home a"}});
    QDir().mkpath(root + "/Empty");
    const LegacyClipImporter::Report report = run(false);
    EXPECT_EQ(report.ending, LegacyClipImporter::Report::Ending::imported);
    EXPECT_EQ(report.clipsImported, 3);
    EXPECT_EQ(textsOf("Old Ra Dav Work").size(), 2);
    EXPECT_EQ(textsOf("Old Ra Dav Home"), QStringList{"home a"});
    // A folder without records still becomes a set, though it adds nothing to the three imported
    // clips.
    EXPECT_TRUE(setNamed("Old Ra Dav Empty").isStored());
    EXPECT_FALSE(setNamed(ClipSetName::LegacyHistory).isStored());
    // Importing again adds the clips again to the same sets.
    run(false);
    EXPECT_EQ(textsOf("Old Ra Dav Work").size(), 4);
}

TEST_F(LegacyClipImportTest, NoArchivesOrNoneThatCouldBeTaken)
{
    EXPECT_EQ(run(false).ending, LegacyClipImporter::Report::Ending::noOldData);
    // Root now exists but has no archive folder in it, which gives noRecords instead of the
    // noOldData of a missing root.
    QDir().mkpath(root + "/ClipRecorder");
    writeBytes(root + "/.DS_Store", "junk");
    EXPECT_EQ(run(false).ending, LegacyClipImporter::Report::Ending::noRecords);

    writeRecord(root + "/Work/a.plist", {{"NSStringPboardType", "work a"}});
    // With inserts into clipsets failing, the set for Work cannot be created. The import must then
    // report the archive through its callback and go on to a regular ending.
    injectFailure("clipsets", "INSERT");
    QStringList refused;
    const LegacyClipImporter::Report report = run(false, &refused);
    clearInjectedFailures();
    // The callback gets the folder's own name, without the prefix that the set's name carries.
    EXPECT_EQ(refused, QStringList{"Work"});
    EXPECT_EQ(report.ending, LegacyClipImporter::Report::Ending::noRecords);
}

TEST_F(LegacyClipImportTest, TheUsersClipboardIsNeverTouched)
{
    FakeSystemClipboard clipboard;
    clipboard.simulateCopyText("the user's own copy");
    // Taken after the simulated copy. An unchanged count also rules out that the clipboard was
    // overwritten and then put back, which comparing the text alone would miss.
    const qint64 before = clipboard.changeCount();
    // Selects the set that both imports below go into, as the last check shows.
    store->selectOldHistoryClipSet();
    const QVariantMap clip =
        *convertLegacyClip(record({{"NSStringPboardType", "converted"}}), kNow);
    EXPECT_TRUE(importClipAndClearClipboard(*store, clip, &clipboard));
    EXPECT_EQ(clipboard.changeCount(), before);
    EXPECT_EQ(clipboard.string(QString(ClipboardType::String)), "the user's own copy");
    // A private scratch pasteboard of this process is emptied.
    InProcessClipboard scratchClipboard(QStringLiteral("scratch"));
    ClipboardContent content;
    content.setData(QString(ClipboardType::String), QByteArray("scratch"));
    scratchClipboard.writeContent(content);
    EXPECT_TRUE(importClipAndClearClipboard(*store, clip, &scratchClipboard));
    EXPECT_TRUE(scratchClipboard.types().isEmpty());
    // The same clip was imported twice and is there twice: an equal hash does not merge the two.
    EXPECT_EQ(textsOf(ClipSetName::LegacyHistory), (QStringList{"converted", "converted"}));
}

} // namespace
