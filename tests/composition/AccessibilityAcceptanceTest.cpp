// The main road of the program walked through the desktop's accessibility
// bus alone, as a screen reader walks it: the tray menu's clip rows are read,
// heard as the arrow keys highlight them, and clip 2 chosen by its action (it
// is pasted into a real GTK entry); a
// clip's action menu is opened by its row's action and "UPPERCASE" run in
// it; the clip browser's boxes and the emoji picker's cells and category bar
// are read. Nothing is found on the screen by its pixels.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

ClipData pictureCopy(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
    record.date = QDateTime::currentDateTimeUtc();
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Image");
    return record;
}

// The described line of the item so named among the lines of menus(); empty
// when there is none.
QString itemLine(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() >= 2 && fields.at(1) == name)
            return line;
    }
    return QString();
}

class AccessibilityAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // As under a screen reader: Qt speaks to the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
};

} // namespace

TEST_F(AccessibilityAcceptanceTest, TheMainRoadThroughTheAccessibilityTree)
{
    QVariantMap settings = withEmojiOnSuperShiftE(returningUser());
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    settings.insert(QString(DefaultsKey::CBCloseBrowser), false);
    writeSettings(settings);
    // Oldest first: clip 0 is "violet quarry", clip 3 the picture.
    changeProgramStore([](ClipStore& store) {
        store.addClip(pictureCopy(64, 48));
        for (const char* text : {"harbour lantern", "copper meadow", "violet quarry"})
            store.addClip(textCopy(QString::fromLatin1(text), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    // The entry has the keyboard before the window manager tells so.
    const uint entryWindow = entry.windowId();
    ASSERT_NE(entryWindow, 0u);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == entryWindow; }, 10000));
    // The picture was stored without a thumbnail, which the program makes on
    // a worker as it starts; the row names its size once it is there (a
    // returning user's pictures have theirs).
    ASSERT_TRUE(waitFor(
        [] {
            const std::vector<Clip> clips = storedClips(QStringLiteral("History"));
            return std::any_of(clips.cbegin(), clips.cend(),
                               [](const Clip& clip) { return clip.hasThumbnail(); });
        },
        20000));

    // The tray menu, read: its rows by number and text, the picture by its
    // size, each with its paste and its action menu; the fixed items with
    // their submenus.
    ASSERT_TRUE(app.openStatusMenu());
    QStringList menu;
    ASSERT_TRUE(waitFor(
        [&] {
            menu = widgets.menus();
            return !itemLine(menu, QStringLiteral("3. Picture, 64 \u00D7 48")).isEmpty();
        },
        20000))
        << menu.join(u'\n').toStdString();
    const QStringList rows{QStringLiteral("0. violet quarry"), QStringLiteral("1. copper meadow"),
                           QStringLiteral("2. harbour lantern"),
                           QStringLiteral("3. Picture, 64 \u00D7 48")};
    QStringList readRows;
    for (const QString& line : menu) {
        if (line.startsWith(QLatin1String("menu item | ")) &&
            line.section(QStringLiteral(" | "), 1, 1).contains(QLatin1String(". ")))
            readRows << line.section(QStringLiteral(" | "), 1, 1);
    }
    EXPECT_EQ(readRows, rows) << menu.join(u'\n').toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(itemLine(menu, row).contains(QLatin1String("| Press ShowMenu |")))
            << itemLine(menu, row).toStdString();
    EXPECT_TRUE(itemLine(menu, QStringLiteral("Clip Sets")).contains(QLatin1String("expandable")))
        << menu.join(u'\n').toStdString();
    EXPECT_TRUE(
        itemLine(menu, QStringLiteral("Open Clip Manager")).contains(QLatin1String("Press")))
        << menu.join(u'\n').toStdString();

    // The arrow keys move the highlight down the menu; each row it reaches
    // is told to the bus as the focus, which a screen reader speaks.
    const QStringList focused = widgets.focusWhilePressing(QStringList(6, QStringLiteral("Down")));
    const qsizetype firstRow = focused.indexOf(QStringLiteral("menu item | ") + rows.at(0));
    EXPECT_GE(firstRow, 0) << focused.join(u'\n').toStdString();
    EXPECT_EQ(focused.value(firstRow + 1), QStringLiteral("menu item | ") + rows.at(1))
        << focused.join(u'\n').toStdString();
    EXPECT_TRUE(itemLine(widgets.menus(), rows.at(1)).contains(QLatin1String("focused selected")))
        << widgets.menus().join(u'\n').toStdString();

    // Clip 2 chosen by its action: the menu closes and the clip is pasted.
    ASSERT_TRUE(widgets.act(QStringLiteral("menu item"), rows.at(2), QStringLiteral("Press")));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QLatin1String("harbour lantern"); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));

    // Clip 1's action menu, opened by its row's action, highlights its first
    // item; "UPPERCASE" in its "Case" submenu makes the upper-cased text the
    // newest clip.
    ASSERT_TRUE(app.openStatusMenu());
    ASSERT_TRUE(widgets.act(QStringLiteral("menu item"), rows.at(1), QStringLiteral("ShowMenu")));
    ASSERT_TRUE(waitFor(
        [&] {
            menu = widgets.menus();
            return itemLine(menu, QStringLiteral("Case")).contains(QLatin1String("expandable"));
        },
        10000))
        << menu.join(u'\n').toStdString();
    ASSERT_TRUE(widgets.act(QStringLiteral("menu item"), QStringLiteral("Case"),
                            QStringLiteral("ShowMenu")));
    ASSERT_TRUE(widgets.act(QStringLiteral("menu item"), QStringLiteral("UPPERCASE"),
                            QStringLiteral("Press")));
    EXPECT_TRUE(
        waitFor([] { return historyTexts().value(0) == QLatin1String("COPPER MEADOW"); }, 10000))
        << historyTexts().join(u'|').toStdString();
    EXPECT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));

    // The clip browser takes the keyboard; its boxes are read by number and
    // text, the highlighted one selected; Escape gives the keyboard back.
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    QString box;
    EXPECT_TRUE(waitFor(
        [&] {
            box = widgets.describe(QStringLiteral("list item"), QStringLiteral("0. COPPER MEADOW"));
            return !box.isEmpty();
        },
        15000));
    EXPECT_TRUE(box.contains(QLatin1String("| Press ShowMenu |"))) << box.toStdString();
    EXPECT_FALSE(
        widgets.describe(QStringLiteral("list item"), QStringLiteral("4. Picture, 64 \u00D7 48"))
            .isEmpty());
    EXPECT_TRUE(waitFor([&] { return activeWindow() != entryWindow; }, 5000));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return activeWindow() == entryWindow; }, 10000))
        << activeWindow() << " is active, not the entry " << entryWindow;

    // The emoji picker: its grid is read as its sections' titles and its
    // cells, named by their emoji's Unicode names; the category bar's
    // buttons by their sections.
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    QStringList cells;
    EXPECT_TRUE(waitFor(
        [&] {
            cells = widgets.children(QStringLiteral("list"), QStringLiteral("Emoji"), 3);
            return cells.size() == 3;
        },
        20000))
        << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.value(0).startsWith(QLatin1String("heading | Smileys & People |")))
        << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.value(1).startsWith(QLatin1String("list item | grinning face |")))
        << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.value(1).endsWith(QStringLiteral("| Press ShowMenu | \U0001F600")))
        << cells.join(u'\n').toStdString();
    EXPECT_FALSE(widgets.describe(QStringLiteral("push button"), QStringLiteral("Smileys & People"))
                     .isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    EXPECT_TRUE(app.terminate());
}

// The main road by the keyboard alone, as a screen reader hears it: in the
// tray menu each Down focuses the item it reaches and nothing else, Return
// pastes, and a typed filter says how many clips match; the clip browser
// leaves the focus on its first box and tells the clip set Up brings; Escape
// closes the emoji picker and Tab reaches its close button; every pane of
// the preferences is reached from the keyboard and no field, slider, table
// or tree of any of them lacks a name.
TEST_F(AccessibilityAcceptanceTest, TheMainRoadByKeyboardAsAScreenReaderHearsIt)
{
    QVariantMap settings = withEmojiOnSuperShiftE(returningUser());
    // A returning user keeps the hot keys stored at the first run; one left
    // out is one the user cleared. Super+H opens History here.
    settings.insert(QString(HotKeyID::TessarineOpenMenuLocKey),
                    KeyCombo::make(4, CarbonControlKey)->archived());
    settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    settings.insert(QString(DefaultsKey::CBCloseBrowser), false);
    writeSettings(settings);
    // Oldest first: clip 0 is "violet quarry".
    changeProgramStore([](ClipStore& store) {
        for (const char* text : {"harbour lantern", "copper meadow", "violet quarry"})
            store.addClip(textCopy(QString::fromLatin1(text), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const uint entryWindow = entry.windowId();
    ASSERT_TRUE(waitFor([&] { return activeWindow() == entryWindow; }, 10000));

    // Super+H: the filter field has the keyboard; each Down focuses the
    // item it reaches, alone; Return pastes the row reached last.
    xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
    ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
    const QStringList reached{QStringLiteral("menu item | Tessarine"),
                              QStringLiteral("menu item | Open Clip Manager"),
                              QStringLiteral("menu item | Clip Sets"),
                              QStringLiteral("menu item | Clip 0 Actions"),
                              QStringLiteral("menu item | 0. violet quarry"),
                              QStringLiteral("menu item | 1. copper meadow")};
    const QStringList downs = widgets.walk(QStringList(reached.size(), QStringLiteral("Down")));
    const QList<QStringList> steps = keyBlocks(downs);
    ASSERT_EQ(steps.size(), reached.size()) << downs.join(u'\n').toStdString();
    for (qsizetype i = 0; i < reached.size(); ++i) {
        EXPECT_EQ(lastFocus(steps.at(i)), reached.at(i)) << downs.join(u'\n').toStdString();
        EXPECT_EQ(linesOf(steps.at(i), QStringLiteral("focused")), QStringList{reached.at(i)})
            << downs.join(u'\n').toStdString();
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QLatin1String("copper meadow"); }, 10000))
        << entry.text().toStdString();
    ASSERT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));

    // Typing in the filter field: once it pauses, how many clips match.
    xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
    ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
    const QStringList typed = widgets.walk({QStringLiteral("h"), QStringLiteral("a")});
    EXPECT_TRUE(linesOf(keyBlocks(typed).value(1), QStringLiteral("notice"))
                    .contains(QStringLiteral("1 clip matches")))
        << typed.join(u'\n').toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
    ASSERT_TRUE(waitFor([&] { return activeWindow() == entryWindow; }, 10000));

    // Super+B: the focus ends on the first box and stays there; Up brings
    // Favorites, empty, and says so; Down brings History back, its first
    // box focused.
    const QList<QStringList> browser = keyBlocks(
        widgets.walk({QStringLiteral("super+b"), QStringLiteral("shift"), QStringLiteral("shift"),
                      QStringLiteral("Up"), QStringLiteral("Down")}));
    ASSERT_EQ(browser.size(), 5);
    EXPECT_EQ(lastFocus(browser.at(0) + browser.at(1)),
              QStringLiteral("list item | 0. violet quarry"))
        << (browser.at(0) + browser.at(1)).join(u'\n').toStdString();
    EXPECT_TRUE(linesOf(browser.at(2), QStringLiteral("focus")).isEmpty())
        << browser.at(2).join(u'\n').toStdString();
    EXPECT_TRUE(linesOf(browser.at(2), QStringLiteral("focused"))
                    .contains(QStringLiteral("list item | 0. violet quarry")))
        << browser.at(2).join(u'\n').toStdString();
    EXPECT_EQ(linesOf(browser.at(3), QStringLiteral("notice")),
              QStringList{QStringLiteral("Favorites, no clips")})
        << browser.at(3).join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(browser.at(4)), QStringLiteral("list item | 0. violet quarry"))
        << browser.at(4).join(u'\n').toStdString();
    EXPECT_EQ(linesOf(browser.at(4), QStringLiteral("notice")),
              QStringList{QStringLiteral("History, 3 clips")})
        << browser.at(4).join(u'\n').toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == entryWindow; }, 10000));

    // The emoji picker (Super+Shift+E here): the search field has the
    // keyboard, Tab reaches the close button, Escape closes the picker.
    const QList<QStringList> picker = keyBlocks(widgets.walk(
        {QStringLiteral("super+shift+e"), QStringLiteral("shift"), QStringLiteral("Tab")}));
    ASSERT_EQ(picker.size(), 3);
    EXPECT_EQ(lastFocus(picker.at(0) + picker.at(1)), QStringLiteral("text | Search emoji"))
        << (picker.at(0) + picker.at(1)).join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(picker.at(2)), QStringLiteral("push button | Close"))
        << picker.at(2).join(u'\n').toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor(
        [&] { return widgets.describe(QStringLiteral("list"), QStringLiteral("Emoji")).isEmpty(); },
        10000));
    // Opened again, Return on the focused close button closes it too.
    const QList<QStringList> again = keyBlocks(widgets.walk(
        {QStringLiteral("super+shift+e"), QStringLiteral("shift"), QStringLiteral("Tab")}));
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(lastFocus(again.at(2)), QStringLiteral("push button | Close"))
        << again.at(2).join(u'\n').toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor(
        [&] { return widgets.describe(QStringLiteral("list"), QStringLiteral("Emoji")).isEmpty(); },
        10000))
        << "Return left the emoji picker open";

    // The preferences, from the tray menu's first item: the keyboard is on
    // the System pane's button; Right goes along the strip to every pane,
    // none with a nameless control; Ctrl+Page Down and Ctrl+Shift+Tab step
    // between panes from inside one.
    xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
    ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
    for (const char* key : {"Down", "Right", "Up", "Up", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    ASSERT_TRUE(widgets.waitForState(QStringLiteral("page tab"), QStringLiteral("System"),
                                     QStringLiteral("focused"), 20000))
        << widgets.dump().toStdString();
    const QStringList panes{
        QStringLiteral("General"),      QStringLiteral("Hot Keys"), QStringLiteral("Exclude"),
        QStringLiteral("Sync"),         QStringLiteral("Advanced"), QStringLiteral("Share"),
        QStringLiteral("Script Tools"), QStringLiteral("About"),    QStringLiteral("Stats")};
    const QStringList along =
        widgets.walk(QStringList(panes.size(), QStringLiteral("Right")), true);
    const QList<QStringList> strip = keyBlocks(along);
    ASSERT_EQ(strip.size(), panes.size()) << along.join(u'\n').toStdString();
    for (qsizetype i = 0; i < panes.size(); ++i) {
        EXPECT_EQ(lastFocus(strip.at(i)), QStringLiteral("page tab | ") + panes.at(i))
            << strip.at(i).join(u'\n').toStdString();
        EXPECT_EQ(linesOf(strip.at(i), QStringLiteral("nameless")), QStringList())
            << panes.at(i).toStdString();
    }
    const QList<QStringList> between = keyBlocks(
        widgets.walk({QStringLiteral("Home"), QStringLiteral("Tab"), QStringLiteral("ctrl+Next"),
                      QStringLiteral("Tab"), QStringLiteral("ctrl+shift+Tab")}));
    ASSERT_EQ(between.size(), 5);
    EXPECT_EQ(lastFocus(between.at(0)), QStringLiteral("page tab | System"));
    EXPECT_FALSE(lastFocus(between.at(1)).startsWith(QLatin1String("page tab")))
        << between.at(1).join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(between.at(2)), QStringLiteral("page tab | General"))
        << between.at(2).join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(between.at(4)), QStringLiteral("page tab | System"))
        << between.at(4).join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// The emoji picker's search says how many emoji it finds once the typing
// pauses; Down then says the emoji it found.
TEST_F(AccessibilityAcceptanceTest, AnEmojiSearchSaysItsCountAndItsEmoji)
{
    writeSettings(withEmojiOnSuperShiftE(returningUser()));
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    ASSERT_TRUE(widgets.waitForState(QStringLiteral("text"), QStringLiteral("Search emoji"),
                                     QStringLiteral("focused"), 20000))
        << widgets.dump().toStdString();
    const QStringList walked = widgets.walk(
        {QStringLiteral("r"), QStringLiteral("o"), QStringLiteral("c"), QStringLiteral("k"),
         QStringLiteral("e"), QStringLiteral("t"), QStringLiteral("Down")});
    const QList<QStringList> steps = keyBlocks(walked);
    ASSERT_EQ(steps.size(), 7) << walked.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(steps.at(5), QStringLiteral("notice")).join(u'\n').toStdString(),
              "1 emoji matches")
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(steps.at(6)).toStdString(), "list item | rocket")
        << walked.join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// The preferences, the emoji picker and the clip browser are frames on the
// bus, named by their titles, as any program's window: they were nameless
// "fillers" to a screen reader's list of windows.
TEST_F(AccessibilityAcceptanceTest, ThePreferencesEmojiAndClipBrowserWindowsAreFrames)
{
    QVariantMap settings = withEmojiOnSuperShiftE(returningUser());
    settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    settings.insert(QString(DefaultsKey::CBCloseBrowser), false);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("harbour lantern"), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    // The role of each window the program shows, "role | title" each.
    const auto windows = [&] {
        QStringList found;
        for (const QString& line : widgets.dump().split(u'\n')) {
            if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")) &&
                !line.endsWith(QLatin1String("(hidden)")))
                found << line.trimmed();
        }
        return found;
    };
    const auto shows = [&](const QString& window) {
        QStringList found;
        const bool shown = waitFor(
            [&] {
                found = windows();
                return found.contains(window);
            },
            20000);
        return shown ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << found.join(u'\n').toStdString();
    };

    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    EXPECT_TRUE(shows(QStringLiteral("frame | Tessarine Preferences - System")));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    EXPECT_TRUE(shows(QStringLiteral("frame | Emoji")));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    EXPECT_TRUE(shows(QStringLiteral("frame | Clip Browser")));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(app.terminate());
}
