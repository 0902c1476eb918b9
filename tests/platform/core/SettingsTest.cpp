/*
 * Checks Settings, a typed key-value store kept in a property list file, against real files in a
 * temporary folder. Many tests write through one store, let it be destroyed or call synchronize(),
 * then look at the file through a second store, raw bytes or Python's plistlib, so that the result
 * comes from disk and not from memory. The rest pin down type conversion, registered defaults, the
 * changed signal, delayed writing, use from several threads, and what happens to values or files
 * that cannot be used.
 */
#include "platform/core/Settings.h"

#include "TestSession.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so each gets an empty folder of its own, deleted
// with the fixture.
class SettingsTest : public ::testing::Test {
protected:
    // The Tessarine subfolder does not exist at first. Settings creates it when it writes; a test
    // that puts a file there beforehand has to make the folder itself.
    QString path() const { return m_dir.filePath(QStringLiteral("Tessarine/settings.plist")); }
    QTemporaryDir m_dir;
};

// Failures are recorded without ending the test, so the caller carries on with whatever output
// there was; the script's error text is attached to a wrong exit code.
QByteArray runPython(const QString& script, const QByteArray& input = {})
{
    const ToolResult result =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, input);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

TEST_F(SettingsTest, EveryTypeSurvivesARestart)
{
    // A leap day in UTC with whole seconds: the XML form of a property list date has no room for
    // fractions.
    const QDateTime date = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), QTimeZone::utc());
    const QVariantMap nested{{QStringLiteral("URL"), QStringLiteral("file:///tmp/a%20b")},
                             {QStringLiteral("ExpirationDate"), date}};
    {
        Settings settings(path());
        settings.setBool(QStringLiteral("SaveClips"), true);
        settings.setInteger(QStringLiteral("ClipsLimit"), 50);
        // Beyond 2^53 in magnitude and not a multiple of 128, the spacing of doubles at this size,
        // so a detour through double would change it.
        settings.setInteger(QStringLiteral("Negative"), -763950724980358078LL);
        settings.setDouble(QStringLiteral("TrigrSoundVolume"), 0.1);
        settings.setString(QStringLiteral("CursorAgainstSide"), QStringLiteral("Top/Center"));
        settings.setString(QStringLiteral("Empty"), QString(""));
        // The explicit length matters: read as a C string, these bytes would end at the leading
        // zero and give an empty array.
        settings.setData(QStringLiteral("TessarineClearHotKey"), QByteArray("\x00\x01\xff", 3));
        settings.setDate(QStringLiteral("When"), date);
        settings.setArray(QStringLiteral("QzSharedLink"), QVariantList{nested, nested});
        settings.setDictionary(QStringLiteral("Dict"), nested);
        settings.setArray(QStringLiteral("EmptyList"), {});
    }
    // The first store was destroyed at the end of its scope without a synchronize() call, so its
    // destructor is what has to get pending changes onto disk.
    Settings reread(path());
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("SaveClips")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("ClipsLimit")), 50);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("Negative")), -763950724980358078LL);
    EXPECT_EQ(reread.doubleForKey(QStringLiteral("TrigrSoundVolume")), 0.1);
    EXPECT_EQ(reread.stringForKey(QStringLiteral("CursorAgainstSide")), "Top/Center");
    // A stored empty string must come back non-null, because null is what stringForKey() returns
    // for an absent key.
    EXPECT_FALSE(reread.stringForKey(QStringLiteral("Empty")).isNull());
    EXPECT_TRUE(reread.stringForKey(QStringLiteral("Empty")).isEmpty());
    EXPECT_EQ(reread.dataForKey(QStringLiteral("TessarineClearHotKey")),
              QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reread.dateForKey(QStringLiteral("When")), date);
    EXPECT_EQ(reread.arrayForKey(QStringLiteral("QzSharedLink")), (QVariantList{nested, nested}));
    EXPECT_EQ(reread.dictionaryForKey(QStringLiteral("Dict")), nested);
    // arrayForKey() gives an empty list for an absent key too, so only contains() proves that the
    // empty list was stored.
    EXPECT_TRUE(reread.contains(QStringLiteral("EmptyList")));
    EXPECT_TRUE(reread.arrayForKey(QStringLiteral("EmptyList")).isEmpty());
}

TEST_F(SettingsTest, TheFileIsAnXmlPropertyListThatAnotherProgramReads)
{
    {
        Settings settings(path());
        settings.setBool(QStringLiteral("b"), true);
        settings.setInteger(QStringLiteral("i"), -5);
        settings.setDouble(QStringLiteral("d"), 2.5);
        // Holds a non-ASCII letter and XML markup characters, so it survives only if both encoding
        // and escaping are right.
        settings.setString(QStringLiteral("s"), QStringLiteral("é<&>"));
        settings.setData(QStringLiteral("x"), QByteArray("abc"));
        settings.setDate(QStringLiteral("t"),
                         QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), QTimeZone::utc()));
        settings.setArray(QStringLiteral("a"), {1, QStringLiteral("two")});
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<?xml"));
    // The mask keeps just the group and other read bits; the comparison with an empty set demands
    // that neither is present.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // JSON has no bytes or dates, so the script turns "x" into text and "t" into an ISO string
    // before printing. The path is pasted into the script as a quoted literal, since runPython()
    // passes no arguments.
    const QByteArray out =
        runPython(QStringLiteral("import plistlib,sys,json\n"
                                 "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                                 "d['x']=d['x'].decode(); d['t']=d['t'].isoformat()\n"
                                 "print(json.dumps(d,sort_keys=True))\n")
                      .replace(QStringLiteral("sys.argv[1]"),
                               QLatin1Char('\'') + path() + QLatin1Char('\'')));
    const QVariantMap seen = QJsonDocument::fromJson(out).toVariant().toMap();
    EXPECT_EQ(seen.value("b"), true);
    EXPECT_EQ(seen.value("i").toInt(), -5);
    EXPECT_EQ(seen.value("d").toDouble(), 2.5);
    EXPECT_EQ(seen.value("s").toString(), QStringLiteral("é<&>"));
    EXPECT_EQ(seen.value("x").toString(), "abc");
    // plistlib returns a date without a time zone, in UTC, hence no offset in the text.
    EXPECT_EQ(seen.value("t").toString(), "2001-01-01T00:00:10");
    EXPECT_EQ(seen.value("a").toList(), (QVariantList{1, QStringLiteral("two")}));
}

TEST_F(SettingsTest, ReadsAFileWrittenByAnotherProgram)
{
    // Python's open() does not create missing folders.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Written in the binary format, although Settings itself writes XML, so the reader has to
    // accept both. The doubled backslashes leave the escapes for Python to interpret; otherwise
    // the script would contain a real zero byte.
    runPython(
        QStringLiteral("import plistlib,datetime\n"
                       "d={'ClipsLimit':75,'ShowInDock':True,'Volume':0.25,'Side':'Left',"
                       "'Blob':b'\\x00\\x02','When':datetime.datetime(2030,5,6,7,8,9),"
                       "'List':[{'URL':'file:///x','ExpirationDate':datetime.datetime(2030,1,1)}],"
                       "'Big':-9223372036854775808}\n"
                       "plistlib.dump(d,open('%1','wb'),fmt=plistlib.FMT_BINARY)\n")
            .arg(path()));
    Settings settings(path());
    EXPECT_EQ(settings.integerForKey(QStringLiteral("ClipsLimit")), 75);
    EXPECT_TRUE(settings.boolForKey(QStringLiteral("ShowInDock")));
    EXPECT_EQ(settings.doubleForKey(QStringLiteral("Volume")), 0.25);
    EXPECT_EQ(settings.stringForKey(QStringLiteral("Side")), "Left");
    EXPECT_EQ(settings.dataForKey(QStringLiteral("Blob")), QByteArray("\x00\x02", 2));
    // The Python date carried no zone and is read as UTC, not as local time.
    EXPECT_EQ(settings.dateForKey(QStringLiteral("When")),
              QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9), QTimeZone::utc()));
    // The smallest qint64 has no positive counterpart, so reading the magnitude first and negating
    // it afterwards would overflow.
    EXPECT_EQ(settings.integerForKey(QStringLiteral("Big")), std::numeric_limits<qint64>::min());
    const QVariantList list = settings.arrayForKey(QStringLiteral("List"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().toMap().value("URL").toString(), "file:///x");
}

// Numbers and booleans convert among each other; text, data and lists do not, and read as false or
// 0 even when they look numeric, as "5" does here.
TEST_F(SettingsTest, AValueOfAnotherTypeReadsAsThatTypesZero)
{
    Settings settings(path());
    settings.setString(QStringLiteral("text"), QStringLiteral("5"));
    settings.setBool(QStringLiteral("yes"), true);
    settings.setDouble(QStringLiteral("real"), 2.7);
    settings.setDouble(QStringLiteral("negativeReal"), -2.7);
    settings.setInteger(QStringLiteral("number"), 3);
    settings.setData(QStringLiteral("bytes"), QByteArray("1"));
    settings.setArray(QStringLiteral("list"), {1});

    struct Row {
        const char* key;
        bool asBool;
        qint64 asInteger;
        double asDouble;
    };
    // Reals are cut toward zero, so -2.7 reads as -2 and not -3, while any nonzero number in the
    // table, negative ones included, reads as true.
    const Row rows[] = {
        {"text", false, 0, 0.0},          {"yes", true, 1, 1.0},     {"real", true, 2, 2.7},
        {"negativeReal", true, -2, -2.7}, {"number", true, 3, 3.0},  {"bytes", false, 0, 0.0},
        {"list", false, 0, 0.0},          {"absent", false, 0, 0.0},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(settings.boolForKey(key), row.asBool) << row.key;
        EXPECT_EQ(settings.integerForKey(key), row.asInteger) << row.key;
        EXPECT_DOUBLE_EQ(settings.doubleForKey(key), row.asDouble) << row.key;
    }
    // No conversion happens in this direction either: the integer 3 does not become the string
    // "3".
    EXPECT_TRUE(settings.stringForKey(QStringLiteral("number")).isNull());
    EXPECT_TRUE(settings.stringForKey(QStringLiteral("absent")).isNull());
    EXPECT_TRUE(settings.dataForKey(QStringLiteral("text")).isNull());
    EXPECT_FALSE(settings.dateForKey(QStringLiteral("number")).isValid());
    EXPECT_TRUE(settings.arrayForKey(QStringLiteral("text")).isEmpty());
    EXPECT_TRUE(settings.dictionaryForKey(QStringLiteral("list")).isEmpty());
    // The list holds the number 1, which is not turned into a string, so nothing is returned.
    EXPECT_EQ(settings.stringArrayForKey(QStringLiteral("list")), QStringList());
}

TEST_F(SettingsTest, RegisteredDefaultsAreFallbacksAndNeverWritten)
{
    {
        Settings settings(path());
        // The value goes from the registered 50 to the stored 20 and, once that is removed, back
        // to 50: the default lies beneath the stored value and is not replaced by it.
        settings.registerDefaults({{QStringLiteral("ClipsLimit"), 50},
                                   {QStringLiteral("SortMenu"), QStringLiteral("SortByDate")}});
        EXPECT_EQ(settings.integerForKey(QStringLiteral("ClipsLimit")), 50);
        settings.setInteger(QStringLiteral("ClipsLimit"), 20);
        EXPECT_EQ(settings.integerForKey(QStringLiteral("ClipsLimit")), 20);
        settings.removeObject(QStringLiteral("ClipsLimit"));
        EXPECT_EQ(settings.integerForKey(QStringLiteral("ClipsLimit")), 50);
        settings.setBool(QStringLiteral("Other"), true);
        EXPECT_TRUE(settings.synchronize());
        // keys() lists stored values only. ClipsLimit was removed again and SortMenu was only ever
        // registered, so neither appears.
        EXPECT_EQ(settings.keys(), QStringList{QStringLiteral("Other")});
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("Other"));
    EXPECT_FALSE(xml.contains("ClipsLimit"));
    EXPECT_FALSE(xml.contains("SortMenu"));
}

TEST_F(SettingsTest, ChangedIsEmittedOncePerEffectiveChange)
{
    Settings settings(path());
    QStringList spy;
    // Connected without a receiver object, the lambda runs directly inside the emitting call, so
    // the list is up to date as soon as each setter returns.
    QObject::connect(&settings, &Settings::changed, [&](const QString& key) { spy << key; });
    settings.setInteger(QStringLiteral("ClipsLimit"), 50);
    settings.setInteger(QStringLiteral("ClipsLimit"), 50);  // same value: no signal
    settings.setDouble(QStringLiteral("ClipsLimit"), 50.0); // another type is a change
    settings.removeObject(QStringLiteral("ClipsLimit"));
    settings.removeObject(QStringLiteral("ClipsLimit")); // already gone
    settings.registerDefaults({{QStringLiteral("Registered"), true}});
    // The four signals are the first set, the change to a double, the first removal and the
    // registered default, which is why "Registered" stands at index 3.
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(0), "ClipsLimit");
    EXPECT_EQ(spy.at(3), "Registered");
}

TEST_F(SettingsTest, ChangesReachTheFileWithinAFractionOfASecond)
{
    // The store stays alive and synchronize() is not called, so the write has to come from the
    // store's own delayed saving, driven while waitFor() runs.
    Settings settings(path());
    settings.setInteger(QStringLiteral("ClipCopiesCount"), 7);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(waitFor(
        [&] {
            // Opened anew by path on each try: the file does not exist until the first write, and
            // a handle kept open could miss a replacement.
            QFile file(path());
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("ClipCopiesCount");
        },
        2000));
    // The wait allows 2000 ms so that a slow write is reported as slow here, and not as a write
    // that never came.
    EXPECT_LT(timer.elapsed(), 1000);
    // Another store on the same file (another process, in effect) sees it.
    Settings other(path());
    EXPECT_EQ(other.integerForKey(QStringLiteral("ClipCopiesCount")), 7);
}

TEST_F(SettingsTest, AChangeMadeOnAWorkerIsWrittenPromptlyToo)
{
    Settings settings(path());
    QStringList changedOn;
    QObject receiver;
    // The receiver belongs to the GUI thread, so a signal emitted on the worker is queued and
    // handled there later. Only that thread touches the list, which therefore needs no lock.
    QObject::connect(&settings, &Settings::changed, &receiver, [&](const QString& key) {
        changedOn << key + (QThread::currentThread() == qApp->thread() ? ":gui" : ":worker");
    });
    // This thread runs no event loop and ends right after the set, so a timer started on it would
    // never fire; the delayed write must be driven from elsewhere.
    std::thread worker([&] { settings.setString(QStringLiteral("LastBackupDir"), "x"); });
    worker.join();
    ASSERT_TRUE(waitFor(
        [&] {
            QFile file(path());
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("LastBackupDir");
        },
        2000));
    // A receiver on the GUI thread hears of it there.
    EXPECT_EQ(changedOn, QStringList{"LastBackupDir:gui"});
}

TEST_F(SettingsTest, ValuesWithoutAPropertyListFormAreRefused)
{
    Settings settings(path());
    EXPECT_FALSE(settings.setObject(QStringLiteral("url"), QUrl(QStringLiteral("file:///x"))));
    // One element that cannot be stored refuses the whole list; the key stays absent instead of
    // holding a shortened list.
    EXPECT_FALSE(settings.setObject(QStringLiteral("list"),
                                    QVariantList{1, QVariant::fromValue(QSize(1, 2))}));
    EXPECT_FALSE(settings.contains(QStringLiteral("url")));
    EXPECT_FALSE(settings.contains(QStringLiteral("list")));
    // An invalid value removes the key.
    settings.setInteger(QStringLiteral("n"), 1);
    // Removal by an invalid value counts as success, so a false result is left to mean a refused
    // value.
    EXPECT_TRUE(settings.setObject(QStringLiteral("n"), QVariant()));
    EXPECT_FALSE(settings.contains(QStringLiteral("n")));
}

TEST_F(SettingsTest, AValueTheFileCannotHoldNeverStopsTheOthersBeingSaved)
{
    // The file keeps dates as 32-bit seconds around 2001: a date beyond that
    // is refused when it is set, not at every later write of the file.
    {
        Settings settings(path());
        // Signed 32-bit seconds reach about 68 years either way, roughly from 1933 to 2069, so
        // these two dates lie beyond either end.
        for (const QDateTime& far : {QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                     QDateTime(QDate(1800, 1, 1), QTime(0, 0), QTimeZone::utc())}) {
            EXPECT_FALSE(settings.setObject(QStringLiteral("far"), far));
            // The limit applies to dates inside containers as well, so the check has to descend
            // into the list.
            EXPECT_FALSE(settings.setObject(QStringLiteral("farList"), QVariantList{1, far}));
        }
        EXPECT_FALSE(settings.contains(QStringLiteral("far")));
        EXPECT_FALSE(settings.contains(QStringLiteral("farList")));
        // Unlike the dates, infinity and NaN are accepted, and the reread below expects them back
        // from the file.
        settings.setDouble(QStringLiteral("inf"), std::numeric_limits<double>::infinity());
        settings.setDouble(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        settings.setInteger(QStringLiteral("kept"), 7);
        EXPECT_TRUE(settings.synchronize());
    }
    Settings reread(path());
    // No file was set aside, so the reread really parsed what was saved and did not start empty.
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".damaged")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("kept")), 7);
    EXPECT_EQ(reread.doubleForKey(QStringLiteral("inf")), std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(reread.doubleForKey(QStringLiteral("nan"))));
    // NaN needs handling of its own: a plain C++ conversion would make it true as a bool and is
    // undefined for an integer.
    EXPECT_FALSE(reread.boolForKey(QStringLiteral("nan")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("nan")), 0);
}

TEST_F(SettingsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off after a key with no value and with its elements left open, so it cannot be parsed.
    file.write("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    file.close();
    Settings settings(path());
    EXPECT_TRUE(settings.keys().isEmpty());
    // The unreadable file is kept under another name, so the next save does not overwrite what may
    // still be recovered from it.
    EXPECT_TRUE(QFileInfo::exists(path() + QStringLiteral(".damaged")));
    settings.setBool(QStringLiteral("fresh"), true);
    // Saving works again at the original path after the move, and the temporary store in the next
    // statement confirms it from disk.
    EXPECT_TRUE(settings.synchronize());
    EXPECT_TRUE(Settings(path()).boolForKey(QStringLiteral("fresh")));
}

TEST_F(SettingsTest, ManyThreadsReadAndWriteSafely)
{
    Settings settings(path());
    std::atomic<bool> badRead{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // Captures t by value because the loop goes on changing it while the thread runs;
        // everything else is shared by reference.
        threads.emplace_back([&, t] {
            const QString key = QStringLiteral("counter%1").arg(t);
            for (int i = 1; i <= 300; ++i) {
                settings.setInteger(key, i);
                // Each thread is the only writer of its key, so it must read back exactly what it
                // just set; any other value means a lost or mixed-up write.
                if (settings.integerForKey(key) != i)
                    badRead = true;
                // All six threads read the key that thread 0 is writing, which sets concurrent
                // reads against writes of one entry.
                settings.integerForKey(QStringLiteral("counter0"));
                // Saves at 100, 200 and 300, so that file writes overlap with changes from the
                // other threads.
                if (i % 100 == 0)
                    settings.synchronize();
            }
        });
    }
    // Joined before the final save, so the file is checked for the last value of all six counters:
    // 300 each.
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(badRead);
    EXPECT_TRUE(settings.synchronize());
    Settings reread(path());
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(reread.integerForKey(QStringLiteral("counter%1").arg(t)), 300);
}

TEST_F(SettingsTest, TheStandardFileLivesInTheConfigFolder)
{
    // Compares paths only; no store is opened on the standard file.
    EXPECT_EQ(Settings::standardFilePath(),
              TestSession::instance().configHome() + QStringLiteral("/Tessarine/settings.plist"));
}

} // namespace
