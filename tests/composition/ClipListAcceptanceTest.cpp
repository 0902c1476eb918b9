// The clip list of a user clip set in the real program under Xvfb with a
// window manager, its rows read through the desktop's accessibility bus: the
// sort menu reorders the rows and keeps its choice in the settings file, and
// a set of 250 clips pages in as the list is scrolled to its end.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ClipboardOwner.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The settings file's "SortMenu", read afresh; empty while it is missing.
QString storedSortOrder()
{
    Settings written(Settings::standardFilePath());
    const QString key(DefaultsKey::SortMenu);
    return written.contains(key) ? written.stringForKey(key) : QString();
}

class ClipListAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // Qt speaks to the accessibility bus only when asked to, or when a
        // screen reader is on.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // Opens the clip manager of the running program on the screen's left and
    // chooses the named set; its window's place, or nothing.
    static QRect openSet(TessarineProcess& app, const AccessibleWidgets& widgets,
                         const QString& setName)
    {
        const std::optional<X11Probe::Window> manager = openClipManager(app);
        if (!manager)
            return {};
        const QRect window = moveToTheLeft(app, *manager);
        if (window.isNull() || !widgets.click(QStringLiteral("list item"), setName + '*'))
            return {};
        return window;
    }

    // Clicks the sort button and waits for its menu; false when none came.
    static bool openSortMenu(TessarineProcess& app, const AccessibleWidgets& widgets)
    {
        if (!widgets.click(QStringLiteral("push button"),
                           QStringLiteral("Sort Clips Within Clip Set")))
            return false;
        return waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() == 2; }, 10000);
    }

    // Waits until the rows of the list holding a showing row named so are
    // `expected`; the rows last read.
    static QStringList waitForRows(const AccessibleWidgets& widgets, const QString& rowName,
                                   const std::function<bool(const QStringList&)>& expected,
                                   int timeoutMs = 15000)
    {
        QStringList rows;
        waitFor(
            [&] {
                rows = widgets.rowsBeside(rowName);
                return expected(rows);
            },
            timeoutMs);
        return rows;
    }
};

// The sort button's menu writes the order it assumes when none is set,
// then each choice reorders the set's rows and is kept.
TEST_F(ClipListAcceptanceTest, TheSortMenuReordersTheRowsAndKeepsItsChoice)
{
    const QString setName = QStringLiteral("Sorted Set");
    writeSettings(returningUser());
    changeProgramStore([&](ClipStore& store) {
        storeSet(store, setName, {"banana", "Apple", "cherry"});
    });
    ASSERT_TRUE(storedSortOrder().isEmpty());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_FALSE(openSet(app, widgets, setName).isNull())
        << "the set did not open: " << widgets.dump().toStdString();

    const QStringList newestFirst{"cherry", "Apple", "banana"};
    const QStringList alphabetical{"Apple", "banana", "cherry"};
    auto is = [](const QStringList& wanted) {
        return [wanted](const QStringList& rows) { return rows == wanted; };
    };
    // No order is set: newest first.
    EXPECT_EQ(waitForRows(widgets, "banana", is(newestFirst)), newestFirst);

    // The menu: its title, then "Alphabetical (default)", "Date" and
    // "Position"; the keys choose (popup menus are not on the bus).
    ASSERT_TRUE(openSortMenu(app, widgets)) << "no sort menu";
    EXPECT_EQ(storedSortOrder(), "SortAlphabetically") << "opening the menu kept no order";
    pressKeys({"Down", "Down", "Return"});
    EXPECT_TRUE(waitFor([] { return storedSortOrder() == "SortByDate"; }, 10000));
    EXPECT_EQ(waitForRows(widgets, "banana", is(newestFirst)), newestFirst);

    ASSERT_TRUE(openSortMenu(app, widgets)) << "no sort menu";
    pressKeys({"Down", "Return"});
    EXPECT_TRUE(waitFor([] { return storedSortOrder() == "SortAlphabetically"; }, 10000));
    EXPECT_EQ(waitForRows(widgets, "banana", is(alphabetical)), alphabetical);
    TestSession::instance().screenshot(QStringLiteral("sorted-list.png"));
    EXPECT_TRUE(app.terminate());
}

// The X window that has the keyboard focus (0: none, or the root window).
uint focusedWindow()
{
    const ToolResult focused =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return focused.exitCode == 0 ? QString::fromUtf8(focused.out).trimmed().toUInt() : 0;
}

// An error alert of the clip manager belongs to it: once it is answered the
// keyboard is back in the clip manager, so what the user types next isn't
// lost.
TEST_F(ClipListAcceptanceTest, AfterAnAlertIsAnsweredTheKeyboardIsBackInTheClipManager)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ASSERT_TRUE(manager) << "no clip manager";
    ASSERT_FALSE(moveToTheLeft(app, *manager).isNull());
    ASSERT_TRUE(waitFor([&] { return focusedWindow() == manager->id; }, 10000))
        << "the clip manager never had the keyboard";

    // "+" under the clip sets (the button before their "Clip Set" label),
    // the name emptied, Return.
    ASSERT_TRUE(widgets.click(QStringLiteral("label"), QStringLiteral("Clip Set"), "clickprevious"))
        << widgets.dump().toStdString();
    QThread::msleep(500);
    pressKeys({"ctrl+a", "BackSpace", "Return"});
    const QString alert = widgets.waitForAlert(QStringLiteral("without any name"));
    ASSERT_FALSE(alert.isEmpty()) << widgets.dump().toStdString();
    TestSession::instance().screenshot(QStringLiteral("clip-set-name-alert.png"));
    ASSERT_TRUE(waitFor([&] { return focusedWindow() != manager->id; }, 5000))
        << "the alert did not take the keyboard";

    // OK, then the keyboard goes back to the clip manager.
    for (int attempt = 0;
         attempt < 5 && !widgets.waitForAlert(QStringLiteral("without any name"), 500).isEmpty();
         ++attempt)
        pressKeys({"Return"});
    EXPECT_TRUE(widgets.waitForAlert(QStringLiteral("without any name"), 2000).isEmpty())
        << "the alert is still there";
    EXPECT_TRUE(waitFor([&] { return focusedWindow() == manager->id; }, 5000))
        << "the keyboard is in window " << focusedWindow() << ", not in the clip manager "
        << manager->id;
    TestSession::instance().screenshot(QStringLiteral("clip-set-name-alert-answered.png"));
    EXPECT_TRUE(app.terminate());
}

// History holds 124 clips, and the list shows its first 100. "Search in
// clips" finds the one clip past them that holds the word; History's row
// says it holds 124 clips, and 126 once another program (xclip) has made two
// copies.
TEST_F(ClipListAcceptanceTest, SearchInClipsLooksThroughEveryClipAndTheSetCountsThemAll)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ClipsLimit), 500);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-600);
        // Oldest first; the needle is the 111th newest.
        for (int n = 0; n < 124; ++n) {
            ClipData record =
                textCopy(n == 13 ? QStringLiteral("the needle") : QStringLiteral("clip %1").arg(n),
                         QStringLiteral("History"));
            record.date = first.addSecs(n);
            store.addClip(record);
        }
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_FALSE(openSet(app, widgets, QStringLiteral("History")).isNull())
        << "History did not open: " << widgets.dump().toStdString();
    const auto historyRow = [&] {
        return widgets.describe(QStringLiteral("list item"), QStringLiteral("History*"));
    };
    EXPECT_TRUE(waitFor([&] { return historyRow().contains("History, 124 clips"); }, 10000))
        << historyRow().toStdString();
    QStringList rows = waitForRows(widgets, QStringLiteral("clip *"),
                                   [](const QStringList& shown) { return shown.size() >= 99; });
    ASSERT_EQ(rows.size(), 100) << "the first page is not 100 rows";
    EXPECT_FALSE(rows.contains(QStringLiteral("the needle")));

    ASSERT_TRUE(widgets.click(QStringLiteral("text"), QStringLiteral("Search clips")));
    typeText(QStringLiteral("needle"));
    // The rows the search hides stay in the list, but none of them shows.
    const auto shows = [&](const QString& rowName) {
        return !widgets.describe(QStringLiteral("list item"), rowName).isEmpty();
    };
    EXPECT_TRUE(waitFor(
        [&] { return shows(QStringLiteral("the needle")) && !shows(QStringLiteral("clip *")); },
        15000))
        << "the search did not show the clip past the first page alone";

    for (const QString& text : {QStringLiteral("first copy"), QStringLiteral("second copy")}) {
        ClipboardOwner copier(text);
        ASSERT_TRUE(copier.owned());
        ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000));
    }
    EXPECT_TRUE(waitFor([&] { return historyRow().contains("History, 126 clips"); }, 10000))
        << historyRow().toStdString();
    TestSession::instance().screenshot(QStringLiteral("searched-history.png"));
    EXPECT_TRUE(app.terminate());
}

// 250 clips come in pages as the list is scrolled with the mouse wheel:
// 100 rows, then 200 at the end of the first page, then all 250, newest
// first, none twice.
TEST_F(ClipListAcceptanceTest, ASetOf250ClipsPagesInAsTheListIsScrolledToItsEnd)
{
    const QString setName = QStringLiteral("Paged Set");
    QStringList texts;
    for (int i = 0; i < 250; ++i)
        texts << QStringLiteral("clip %1").arg(i, 3, 10, QLatin1Char('0'));
    writeSettings(returningUser());
    changeProgramStore([&](ClipStore& store) { storeSet(store, setName, texts); });
    QStringList newestFirst = texts;
    std::reverse(newestFirst.begin(), newestFirst.end());

    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const QRect window = openSet(app, widgets, setName);
    ASSERT_FALSE(window.isNull()) << "the set did not open";
    const QString anyClip = QStringLiteral("clip *");
    QStringList rows =
        waitForRows(widgets, anyClip, [](const QStringList& shown) { return shown.size() >= 100; });
    EXPECT_EQ(rows, newestFirst.mid(0, 100));

    const QPoint list = window.topLeft() + QPoint(231, 300);
    for (const int expected : {200, 250}) {
        const qsizetype before = rows.size();
        // A few turns of the wheel at a time, until the next page comes.
        for (int turn = 0; turn < 12 && rows.size() == before; ++turn) {
            xdotool({QStringLiteral("mousemove"), QString::number(list.x()),
                     QString::number(list.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                     QStringLiteral("15"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QStringLiteral("5")});
            rows = waitForRows(
                widgets, anyClip, [&](const QStringList& shown) { return shown.size() > before; },
                2000);
        }
        // The progress row goes after its pause, once the page is in.
        QThread::msleep(800);
        rows = widgets.rowsBeside(anyClip);
        ASSERT_EQ(rows.size(), expected);
        EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()).size(), expected) << "a row came twice";
        EXPECT_EQ(rows, newestFirst.mid(0, expected));
    }
    // At the end the oldest clip shows, and nothing more comes.
    const bool oldestShows = waitFor(
        [&] {
            xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("15"),
                     QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5")});
            return !widgets.rowsBeside(QStringLiteral("clip 000")).isEmpty();
        },
        15000);
    TestSession::instance().screenshot(QStringLiteral("paged-list.png"));
    EXPECT_TRUE(oldestShows) << "the list did not reach its end";
    QThread::msleep(1500);
    EXPECT_EQ(widgets.rowsBeside(anyClip).size(), 250);
    EXPECT_TRUE(app.terminate());
}

} // namespace
