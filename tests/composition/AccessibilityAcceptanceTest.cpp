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

// The window that has the keyboard, by its X11 id; 0 when none.
uint activeWindow()
{
    const ToolResult active =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    return QString::fromUtf8(active.out).trimmed().toUInt();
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
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    // The test session's window manager keeps Super+E: the emoji picker is
    // on Super+Shift+E.
    settings.insert(QString(HotKeyID::TessarineEmojiHotKey),
                    KeyCombo::make(14, CarbonControlKey | CarbonShiftKey)->archived());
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
