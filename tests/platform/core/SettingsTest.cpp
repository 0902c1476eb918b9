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

class UserDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Tessarine/settings.plist")); }
    QTemporaryDir m_dir;
};

QByteArray runPython(const QString& script, const QByteArray& input = {})
{
    const ToolResult result =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, input);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart)
{
    const QDateTime date = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), QTimeZone::utc());
    const QVariantMap nested{{QStringLiteral("URL"), QStringLiteral("file:///tmp/a%20b")},
                             {QStringLiteral("ExpirationDate"), date}};
    {
        UserDefaults defaults(path());
        defaults.setBool(QStringLiteral("SaveClips"), true);
        defaults.setInteger(QStringLiteral("ClipsLimit"), 50);
        defaults.setInteger(QStringLiteral("Negative"), -763950724980358078LL);
        defaults.setDouble(QStringLiteral("TrigrSoundVolume"), 0.1);
        defaults.setString(QStringLiteral("CursorAgainstSide"), QStringLiteral("Top/Center"));
        defaults.setString(QStringLiteral("Empty"), QString(""));
        defaults.setData(QStringLiteral("TessarineClearHotKey"), QByteArray("\x00\x01\xff", 3));
        defaults.setDate(QStringLiteral("When"), date);
        defaults.setArray(QStringLiteral("QzSharedLink"), QVariantList{nested, nested});
        defaults.setDictionary(QStringLiteral("Dict"), nested);
        defaults.setArray(QStringLiteral("EmptyList"), {});
    }
    UserDefaults reread(path());
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("SaveClips")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("ClipsLimit")), 50);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("Negative")), -763950724980358078LL);
    EXPECT_EQ(reread.doubleForKey(QStringLiteral("TrigrSoundVolume")), 0.1);
    EXPECT_EQ(reread.stringForKey(QStringLiteral("CursorAgainstSide")), "Top/Center");
    EXPECT_FALSE(reread.stringForKey(QStringLiteral("Empty")).isNull());
    EXPECT_TRUE(reread.stringForKey(QStringLiteral("Empty")).isEmpty());
    EXPECT_EQ(reread.dataForKey(QStringLiteral("TessarineClearHotKey")),
              QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reread.dateForKey(QStringLiteral("When")), date);
    EXPECT_EQ(reread.arrayForKey(QStringLiteral("QzSharedLink")), (QVariantList{nested, nested}));
    EXPECT_EQ(reread.dictionaryForKey(QStringLiteral("Dict")), nested);
    EXPECT_TRUE(reread.contains(QStringLiteral("EmptyList")));
    EXPECT_TRUE(reread.arrayForKey(QStringLiteral("EmptyList")).isEmpty());
}

TEST_F(UserDefaultsTest, TheFileIsAnXmlPropertyListThatAnotherProgramReads)
{
    {
        UserDefaults defaults(path());
        defaults.setBool(QStringLiteral("b"), true);
        defaults.setInteger(QStringLiteral("i"), -5);
        defaults.setDouble(QStringLiteral("d"), 2.5);
        defaults.setString(QStringLiteral("s"), QStringLiteral("é<&>"));
        defaults.setData(QStringLiteral("x"), QByteArray("abc"));
        defaults.setDate(QStringLiteral("t"),
                         QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), QTimeZone::utc()));
        defaults.setArray(QStringLiteral("a"), {1, QStringLiteral("two")});
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<?xml"));
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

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
    EXPECT_EQ(seen.value("t").toString(), "2001-01-01T00:00:10");
    EXPECT_EQ(seen.value("a").toList(), (QVariantList{1, QStringLiteral("two")}));
}

TEST_F(UserDefaultsTest, ReadsAFileWrittenByAnotherProgram)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    runPython(
        QStringLiteral("import plistlib,datetime\n"
                       "d={'ClipsLimit':75,'ShowInDock':True,'Volume':0.25,'Side':'Left',"
                       "'Blob':b'\\x00\\x02','When':datetime.datetime(2030,5,6,7,8,9),"
                       "'List':[{'URL':'file:///x','ExpirationDate':datetime.datetime(2030,1,1)}],"
                       "'Big':-9223372036854775808}\n"
                       "plistlib.dump(d,open('%1','wb'),fmt=plistlib.FMT_BINARY)\n")
            .arg(path()));
    UserDefaults defaults(path());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ClipsLimit")), 75);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ShowInDock")));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("Volume")), 0.25);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Side")), "Left");
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("Blob")), QByteArray("\x00\x02", 2));
    EXPECT_EQ(defaults.dateForKey(QStringLiteral("When")),
              QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9), QTimeZone::utc()));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Big")), std::numeric_limits<qint64>::min());
    const QVariantList list = defaults.arrayForKey(QStringLiteral("List"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().toMap().value("URL").toString(), "file:///x");
}

TEST_F(UserDefaultsTest, AValueOfAnotherTypeReadsAsThatTypesZero)
{
    UserDefaults defaults(path());
    defaults.setString(QStringLiteral("text"), QStringLiteral("5"));
    defaults.setBool(QStringLiteral("yes"), true);
    defaults.setDouble(QStringLiteral("real"), 2.7);
    defaults.setDouble(QStringLiteral("negativeReal"), -2.7);
    defaults.setInteger(QStringLiteral("number"), 3);
    defaults.setData(QStringLiteral("bytes"), QByteArray("1"));
    defaults.setArray(QStringLiteral("list"), {1});

    struct Row {
        const char* key;
        bool asBool;
        qint64 asInteger;
        double asDouble;
    };
    const Row rows[] = {
        {"text", false, 0, 0.0},          {"yes", true, 1, 1.0},     {"real", true, 2, 2.7},
        {"negativeReal", true, -2, -2.7}, {"number", true, 3, 3.0},  {"bytes", false, 0, 0.0},
        {"list", false, 0, 0.0},          {"absent", false, 0, 0.0},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(defaults.boolForKey(key), row.asBool) << row.key;
        EXPECT_EQ(defaults.integerForKey(key), row.asInteger) << row.key;
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), row.asDouble) << row.key;
    }
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("number")).isNull());
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("absent")).isNull());
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("text")).isNull());
    EXPECT_FALSE(defaults.dateForKey(QStringLiteral("number")).isValid());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("text")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("list")).isEmpty());
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("list")), QStringList());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreFallbacksAndNeverWritten)
{
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{QStringLiteral("ClipsLimit"), 50},
                                   {QStringLiteral("SortMenu"), QStringLiteral("SortByDate")}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("ClipsLimit")), 50);
        defaults.setInteger(QStringLiteral("ClipsLimit"), 20);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("ClipsLimit")), 20);
        defaults.removeObject(QStringLiteral("ClipsLimit"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("ClipsLimit")), 50);
        defaults.setBool(QStringLiteral("Other"), true);
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(defaults.keys(), QStringList{QStringLiteral("Other")});
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("Other"));
    EXPECT_FALSE(xml.contains("ClipsLimit"));
    EXPECT_FALSE(xml.contains("SortMenu"));
}

TEST_F(UserDefaultsTest, ChangedIsEmittedOncePerEffectiveChange)
{
    UserDefaults defaults(path());
    QStringList spy;
    QObject::connect(&defaults, &UserDefaults::changed, [&](const QString& key) { spy << key; });
    defaults.setInteger(QStringLiteral("ClipsLimit"), 50);
    defaults.setInteger(QStringLiteral("ClipsLimit"), 50);  // same value: no signal
    defaults.setDouble(QStringLiteral("ClipsLimit"), 50.0); // another type is a change
    defaults.removeObject(QStringLiteral("ClipsLimit"));
    defaults.removeObject(QStringLiteral("ClipsLimit")); // already gone
    defaults.registerDefaults({{QStringLiteral("Registered"), true}});
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(0), "ClipsLimit");
    EXPECT_EQ(spy.at(3), "Registered");
}

TEST_F(UserDefaultsTest, ChangesReachTheFileWithinAFractionOfASecond)
{
    UserDefaults defaults(path());
    defaults.setInteger(QStringLiteral("ClipCopiesCount"), 7);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(waitFor(
        [&] {
            QFile file(path());
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("ClipCopiesCount");
        },
        2000));
    EXPECT_LT(timer.elapsed(), 1000);
    // Another store on the same file (another process, in effect) sees it.
    UserDefaults other(path());
    EXPECT_EQ(other.integerForKey(QStringLiteral("ClipCopiesCount")), 7);
}

TEST_F(UserDefaultsTest, AChangeMadeOnAWorkerIsWrittenPromptlyToo)
{
    UserDefaults defaults(path());
    QStringList changedOn;
    QObject receiver;
    QObject::connect(&defaults, &UserDefaults::changed, &receiver, [&](const QString& key) {
        changedOn << key + (QThread::currentThread() == qApp->thread() ? ":gui" : ":worker");
    });
    std::thread worker([&] { defaults.setString(QStringLiteral("LastBackupDir"), "x"); });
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

TEST_F(UserDefaultsTest, ValuesWithoutAPropertyListFormAreRefused)
{
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.setObject(QStringLiteral("url"), QUrl(QStringLiteral("file:///x"))));
    EXPECT_FALSE(defaults.setObject(QStringLiteral("list"),
                                    QVariantList{1, QVariant::fromValue(QSize(1, 2))}));
    EXPECT_FALSE(defaults.contains(QStringLiteral("url")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("list")));
    // An invalid value removes the key.
    defaults.setInteger(QStringLiteral("n"), 1);
    EXPECT_TRUE(defaults.setObject(QStringLiteral("n"), QVariant()));
    EXPECT_FALSE(defaults.contains(QStringLiteral("n")));
}

TEST_F(UserDefaultsTest, AValueTheFileCannotHoldNeverStopsTheOthersBeingSaved)
{
    // The file keeps dates as 32-bit seconds around 2001: a date beyond that
    // is refused when it is set, not at every later write of the file.
    {
        UserDefaults defaults(path());
        for (const QDateTime& far : {QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                     QDateTime(QDate(1800, 1, 1), QTime(0, 0), QTimeZone::utc())}) {
            EXPECT_FALSE(defaults.setObject(QStringLiteral("far"), far));
            EXPECT_FALSE(defaults.setObject(QStringLiteral("farList"), QVariantList{1, far}));
        }
        EXPECT_FALSE(defaults.contains(QStringLiteral("far")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("farList")));
        defaults.setDouble(QStringLiteral("inf"), std::numeric_limits<double>::infinity());
        defaults.setDouble(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        defaults.setInteger(QStringLiteral("kept"), 7);
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(path());
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".damaged")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("kept")), 7);
    EXPECT_EQ(reread.doubleForKey(QStringLiteral("inf")), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(reread.doubleForKey(QStringLiteral("nan"))));
    EXPECT_FALSE(reread.boolForKey(QStringLiteral("nan")));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("nan")), 0);
}

TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    file.close();
    UserDefaults defaults(path());
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path() + QStringLiteral(".damaged")));
    defaults.setBool(QStringLiteral("fresh"), true);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(path()).boolForKey(QStringLiteral("fresh")));
}

TEST_F(UserDefaultsTest, ManyThreadsReadAndWriteSafely)
{
    UserDefaults defaults(path());
    std::atomic<bool> badRead{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            const QString key = QStringLiteral("counter%1").arg(t);
            for (int i = 1; i <= 300; ++i) {
                defaults.setInteger(key, i);
                if (defaults.integerForKey(key) != i)
                    badRead = true;
                defaults.integerForKey(QStringLiteral("counter0"));
                if (i % 100 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(badRead);
    EXPECT_TRUE(defaults.synchronize());
    UserDefaults reread(path());
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(reread.integerForKey(QStringLiteral("counter%1").arg(t)), 300);
}

TEST_F(UserDefaultsTest, TheStandardFileLivesInTheConfigFolder)
{
    EXPECT_EQ(UserDefaults::standardFilePath(),
              TestSession::instance().configHome() + QStringLiteral("/Tessarine/settings.plist"));
}

} // namespace
