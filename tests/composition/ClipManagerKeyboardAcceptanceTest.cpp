// The clip manager of the running program walked by the keyboard and the
// accessibility bus alone, as a screen reader user walks it.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What a screen reader heard last as the focus after each key of a walk.
QStringList focusAfterEachKey(const QStringList& walked)
{
    QStringList heard;
    for (const QStringList& block : keyBlocks(walked))
        heard << lastFocus(block);
    return heard;
}

// The "menu NAME" line of menus() and the described line of its first
// item that is highlighted (focused); empty lines when there is none.
std::pair<QString, QString> shownMenu(const QStringList& menus)
{
    QString name;
    QString highlighted;
    for (const QString& line : menus) {
        if (!line.contains(QLatin1String(" | ")))
            name = line;
        else if (highlighted.isEmpty() &&
                 line.section(QStringLiteral(" | "), 2, 2).contains(QLatin1String("focused")))
            highlighted = line.section(QStringLiteral(" | "), 0, 1);
    }
    return {name, highlighted};
}

// Whether a window of that title shows.
bool shows(const QString& title)
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return !found.out.trimmed().isEmpty();
}

// Whether the window that has the keyboard is titled so.
bool isActive(const QString& title)
{
    const uint active = activeWindow();
    return active != 0 && windowName(active) == title;
}

class ClipManagerKeyboardAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // As under a screen reader: Qt speaks to the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // Starts the program with the settings, History holding three clips,
    // "Recipes" one and "Letters" two, and opens the clip manager; false
    // when it did not open.
    static bool startWithTheManager(TessarineProcess& app,
                                    const QVariantMap& settings = returningUser())
    {
        writeSettings(settings);
        changeProgramStore([](ClipStore& store) {
            for (const char* text : {"harbour lantern", "amber orchard", "violet quarry"})
                store.addClip(textCopy(QString::fromLatin1(text), QStringLiteral("History")));
            storeSet(store, QStringLiteral("Recipes"), {QStringLiteral("copper meadow")});
            storeSet(store, QStringLiteral("Letters"),
                     {QStringLiteral("dear editor"), QStringLiteral("kind regards")});
        });
        launch(app);
        return openClipManager(app).has_value();
    }
};

} // namespace

// The arrows in the set list say the set reached, with its count, and
// nothing else: the clip list, which follows the set, doesn't say its first
// clip as if it had the keyboard.
TEST_F(ClipManagerKeyboardAcceptanceTest, MovingToASetSaysTheSetAndNotItsFirstClip)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("History*")));
    const QStringList sets{QStringLiteral("list item | Favorites, no clips"),
                           QStringLiteral("list item | Recipes, 1 clip"),
                           QStringLiteral("list item | Letters, 2 clips"),
                           QStringLiteral("list item | Recipes, 1 clip")};
    const QStringList walked = widgets.walk({QStringLiteral("Down"), QStringLiteral("Down"),
                                             QStringLiteral("Down"), QStringLiteral("Up")});
    const QList<QStringList> steps = keyBlocks(walked);
    ASSERT_EQ(steps.size(), sets.size()) << walked.join(u'\n').toStdString();
    for (qsizetype i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(lastFocus(steps.at(i)).toStdString(), sets.at(i).toStdString())
            << walked.join(u'\n').toStdString();
        for (const QString& told : linesOf(steps.at(i), QStringLiteral("focus")))
            EXPECT_TRUE(told.contains(QLatin1String(", ")) && told.contains(QLatin1String("clip")))
                << "not a set: " << told.toStdString() << "\n"
                << walked.join(u'\n').toStdString();
    }
    EXPECT_TRUE(app.terminate());
}

// No field, list, pop-up or button of the clip manager is nameless to a
// screen reader, with a user set's trigger form and the clip-information
// badge showing; buttons that show a sign or a picture are named by what
// they do, the trigger fields by their labels, a new set's name field as
// what it holds.
TEST_F(ClipManagerKeyboardAcceptanceTest, EveryControlHasAName)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    ASSERT_TRUE(widgets.act(QStringLiteral("check box"), QStringLiteral("Clip information"),
                            QStringLiteral("Toggle")));
    // The badge, a button named by what it shows (the clip's kind, size
    // and date).
    QString tree;
    EXPECT_TRUE(waitFor(
        [&] {
            tree = widgets.dump();
            return QRegularExpression(QStringLiteral("push button \\| [^\\n]*TEXT [^\\n]* - "))
                .match(tree)
                .hasMatch();
        },
        10000))
        << tree.toStdString();
    const QStringList walked = widgets.walk({QStringLiteral("shift")}, true);
    EXPECT_EQ(
        linesOf(keyBlocks(walked).value(0), QStringLiteral("nameless")).join(u'\n').toStdString(),
        "")
        << walked.join(u'\n').toStdString();
    for (const auto& [role, name] : std::initializer_list<std::pair<const char*, const char*>>{
             {"text", "Search clip sets"},
             {"text", "Search clips"},
             {"list", "Clip Sets"},
             {"list", "Clips"},
             {"text", "Title*"},
             {"text", "Trigger*"},
             {"combo box", "Variables"},
             {"text", "Clip text"},
             {"push button", "Text Colour"},
             {"check box", "Bold"},
             {"push button", "Help"},
             {"push button", "New Clip Set"},
             {"push button", "Sort Clips Within Clip Set"}})
        EXPECT_FALSE(widgets.describe(QString::fromLatin1(role), QString::fromUtf8(name)).isEmpty())
            << role << " " << name << "\n"
            << widgets.dump().toStdString();
    // The field a new set's name is typed in, in place of its row.
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("New Clip Set"),
                            QStringLiteral("SetFocus")));
    const QStringList named = widgets.walk({QStringLiteral("space")});
    EXPECT_EQ(lastFocus(keyBlocks(named).value(0)).toStdString(), "text | Clip set name")
        << named.join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// In a new clip, Tab and Shift+Tab go along the formatting bar, and the
// keys go where a screen reader says the keyboard is: Tab from the size box
// typed tabs into the text while the bus said the Bold box had the focus,
// and Shift+Tab from the first alignment button went back to the size box.
TEST_F(ClipManagerKeyboardAcceptanceTest, TheKeysGoWhereTheScreenReaderSaysInANewClip)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("New Clip"),
                            QStringLiteral("Press")));
    ASSERT_TRUE(widgets.waitForState(QStringLiteral("list item"), QStringLiteral("New Clip"),
                                     QStringLiteral("selected"), 10000))
        << widgets.dump().toStdString();

    ASSERT_TRUE(widgets.act(QStringLiteral("combo box"), QStringLiteral("Size"),
                            QStringLiteral("SetFocus")));
    const QStringList forward = widgets.walk({QStringLiteral("Tab"), QStringLiteral("Tab")});
    const QList<QStringList> steps = keyBlocks(forward);
    ASSERT_EQ(steps.size(), 2) << forward.join(u'\n').toStdString();
    for (const auto& [step, control] :
         {std::pair{0, "check box | Bold"}, std::pair{1, "check box | Italic"}}) {
        EXPECT_EQ(linesOf(steps.at(step), QStringLiteral("focus")).join(u'\n').toStdString(),
                  control)
            << forward.join(u'\n').toStdString();
        EXPECT_EQ(linesOf(steps.at(step), QStringLiteral("focused")).join(u'\n').toStdString(),
                  control)
            << forward.join(u'\n').toStdString();
    }
    EXPECT_EQ(
        widgets.run({QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("Clip text")})
            .out.toStdString(),
        "New Clip\n");

    ASSERT_TRUE(widgets.act(QStringLiteral("check box"), QStringLiteral("Align Left"),
                            QStringLiteral("SetFocus")));
    const QStringList back = widgets.walk({QStringLiteral("shift+Tab")});
    EXPECT_EQ(lastFocus(keyBlocks(back).value(0)).toStdString(), "push button | Text Colour")
        << back.join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// A search says how many clips (sets) it leaves once the typing pauses; Tab
// into the list says the row the keyboard stands on, the one row a search
// leaves too (the list said only itself, then read a row the search hid as
// Down's); a list holds on the bus the rows it shows.
TEST_F(ClipManagerKeyboardAcceptanceTest, ASearchSaysItsCountAndTheListTheRowsItShows)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("History*")));
    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Search clips"),
                            QStringLiteral("SetFocus")));
    const QStringList clips =
        widgets.walk({QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("r"),
                      QStringLiteral("b"), QStringLiteral("Tab")});
    const QList<QStringList> typed = keyBlocks(clips);
    ASSERT_EQ(typed.size(), 5) << clips.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(typed.at(0), QStringLiteral("notice")).join(u'\n').toStdString(),
              "2 clips match")
        << clips.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(typed.at(3), QStringLiteral("notice")).join(u'\n').toStdString(),
              "1 clip matches")
        << clips.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(typed.at(4)).toStdString(), "list item | harbour lantern")
        << clips.join(u'\n').toStdString();
    EXPECT_EQ(widgets.rowsBeside(QStringLiteral("harbour lantern")),
              QStringList{QStringLiteral("harbour lantern")});

    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Search clip sets"),
                            QStringLiteral("SetFocus")));
    const QStringList sets = widgets.walk({QStringLiteral("z"), QStringLiteral("Tab")});
    EXPECT_EQ(linesOf(keyBlocks(sets).value(0), QStringLiteral("notice")).join(u'\n').toStdString(),
              "No clip set matches")
        << sets.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(keyBlocks(sets).value(1)).toStdString(), "list | Clip Sets")
        << sets.join(u'\n').toStdString();
    const QString tree = widgets.dump();
    EXPECT_FALSE(tree.contains(QLatin1String("list item | History, 3 clips")))
        << tree.toStdString();
    EXPECT_TRUE(app.terminate());
}

// A clip made while a search is typed stays listed, chosen, while the
// search is what it was (it went from the list at once); the search typed
// on hides it again.
TEST_F(ClipManagerKeyboardAcceptanceTest, AClipMadeWhileSearchingStaysListedUntilTheSearchChanges)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("History*")));
    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Search clips"),
                            QStringLiteral("SetFocus")));
    pressKeys({"h", "a", "r", "b"});
    ASSERT_TRUE(waitFor(
        [&] {
            return widgets.rowsBeside(QStringLiteral("harbour lantern")) ==
                   QStringList{QStringLiteral("harbour lantern")};
        },
        10000));
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("New Clip"),
                            QStringLiteral("Press")));
    EXPECT_TRUE(widgets.waitForState(QStringLiteral("list item"), QStringLiteral("New Clip"),
                                     QStringLiteral("selected"), 10000))
        << widgets.dump().toStdString();
    QStringList rows = widgets.rowsBeside(QStringLiteral("harbour lantern"));
    rows.sort();
    EXPECT_EQ(rows.join(u'|').toStdString(), "New Clip|harbour lantern");

    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Search clips"),
                            QStringLiteral("SetFocus")));
    pressKeys({"o"});
    EXPECT_TRUE(waitFor(
        [&] {
            return widgets.rowsBeside(QStringLiteral("harbour lantern")) ==
                   QStringList{QStringLiteral("harbour lantern")};
        },
        10000))
        << widgets.rowsBeside(QStringLiteral("harbour lantern")).join(u'|').toStdString();
    EXPECT_TRUE(app.terminate());
}

// The formatting bar's Size box takes whole numbers only: letters typed
// there are refused.
TEST_F(ClipManagerKeyboardAcceptanceTest, TheSizeBoxTakesWholeNumbersOnly)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    ASSERT_TRUE(widgets.act(QStringLiteral("combo box"), QStringLiteral("Size"),
                            QStringLiteral("SetFocus")));
    ASSERT_TRUE(widgets.waitForState(QStringLiteral("combo box"), QStringLiteral("Size"),
                                     QStringLiteral("focused"), 10000))
        << widgets.dump().toStdString();
    pressKeys({"ctrl+a", "BackSpace", "a", "1", "b", "6", "c"});
    const auto shown = [&] {
        return widgets
            .run({QStringLiteral("text"), QStringLiteral("combo box"), QStringLiteral("Size")})
            .out.trimmed();
    };
    EXPECT_TRUE(waitFor([&] { return shown() == QLatin1String("16"); }, 5000))
        << shown().toStdString();
    EXPECT_TRUE(app.terminate());
}

// Tab reaches the window's toolbar buttons, and every control of the
// formatting bar in the order they show, then the clip's text; Ctrl+B,
// Ctrl+I and Ctrl+U there style the selection (the bar follows), and
// Ctrl+Tab goes on to the detail pane's toolbar.
TEST_F(ClipManagerKeyboardAcceptanceTest, TabReachesEveryControlAndCtrlBIUStyleTheText)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));

    // Back from the first field: the toolbar's two buttons.
    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Search clip sets"),
                            QStringLiteral("SetFocus")));
    const QStringList back =
        widgets.walk({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")});
    EXPECT_EQ(focusAfterEachKey(back), (QStringList{QStringLiteral("push button | Dictation"),
                                                    QStringLiteral("check box | Sidebar")}))
        << back.join(u'\n').toStdString();

    // From the Trigger field along the form, the formatting bar and into
    // the text.
    ASSERT_TRUE(widgets.act(QStringLiteral("text"), QStringLiteral("Trigger*"),
                            QStringLiteral("SetFocus")));
    const QStringList along = widgets.walk(QStringList(14, QStringLiteral("Tab")));
    const QStringList reached = focusAfterEachKey(along);
    const QStringList bar{
        QStringLiteral("Font"),       QStringLiteral("Size"),      QStringLiteral("Bold"),
        QStringLiteral("Italic"),     QStringLiteral("Underline"), QStringLiteral("Text Colour"),
        QStringLiteral("Align Left"), QStringLiteral("Centre"),    QStringLiteral("Align Right"),
        QStringLiteral("Justify"),    QStringLiteral("Clip text")};
    ASSERT_EQ(reached.size(), 14) << along.join(u'\n').toStdString();
    for (qsizetype i = 0; i < bar.size(); ++i)
        EXPECT_TRUE(reached.at(3 + i).endsWith(QStringLiteral(" | ") + bar.at(i)))
            << bar.at(i).toStdString() << "\n"
            << along.join(u'\n').toStdString();

    // In the text: all of it bold, italic and underlined.
    const QStringList styled = widgets.walk({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+b"),
                                             QStringLiteral("ctrl+i"), QStringLiteral("ctrl+u")});
    const QStringList attributes =
        widgets.attributes(QStringLiteral("text"), QStringLiteral("Clip text"), 3);
    EXPECT_TRUE(attributes.contains(QStringLiteral("weight:bold")))
        << attributes.join(u' ').toStdString();
    EXPECT_TRUE(attributes.contains(QStringLiteral("style:italic")))
        << attributes.join(u' ').toStdString();
    EXPECT_TRUE(attributes.contains(QStringLiteral("underline:single")))
        << attributes.join(u' ').toStdString();
    EXPECT_TRUE(widgets.describe(QStringLiteral("check box"), QStringLiteral("Bold"))
                    .contains(QLatin1String("checked")))
        << widgets.describe(QStringLiteral("check box"), QStringLiteral("Bold")).toStdString();

    // Ctrl+Tab leaves the text, where Tab types a tab.
    const QStringList out = widgets.walk({QStringLiteral("ctrl+Tab")});
    EXPECT_EQ(lastFocus(keyBlocks(out).value(0)).toStdString(), "check box | Clip information")
        << out.join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// A menu opened from the keyboard, the Menu key on a set or a clip, Space
// on the sort button, is named and opens with its first item highlighted,
// which a screen reader says; Escape closes it.
TEST_F(ClipManagerKeyboardAcceptanceTest, MenusOpenedByKeysAreNamedWithTheirFirstItemHighlighted)
{
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app));
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    const struct {
        const char* role;
        const char* name;
        const char* key;
        const char* menu;
        const char* first;
    } openings[] = {
        {"list item", "Recipes*", "Menu", "menu Clip Set Recipes", "menu item | New Clip Set"},
        {"list item", "copper meadow", "Menu", "menu Clip copper meadow", "menu item | New Clip"},
        {"push button", "Sort Clips Within Clip Set", "space", "menu Sort Clips Within Clip Set",
         "menu item | Alphabetical (default)"},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.menu);
        if (QLatin1String(opening.role) == QLatin1String("list item"))
            ASSERT_TRUE(widgets.click(QString::fromLatin1(opening.role),
                                      QString::fromLatin1(opening.name)));
        else
            ASSERT_TRUE(widgets.act(QString::fromLatin1(opening.role),
                                    QString::fromLatin1(opening.name), QStringLiteral("SetFocus")));
        const QStringList walked = widgets.walk({QString::fromLatin1(opening.key)});
        EXPECT_EQ(lastFocus(keyBlocks(walked).value(0)).toStdString(), opening.first)
            << walked.join(u'\n').toStdString();
        const auto [menu, highlighted] = shownMenu(widgets.menus());
        EXPECT_EQ(menu.toStdString(), opening.menu) << widgets.menus().join(u'\n').toStdString();
        EXPECT_EQ(highlighted.toStdString(), opening.first)
            << widgets.menus().join(u'\n').toStdString();
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
    }
    EXPECT_TRUE(app.terminate());
}

// Every window closes by Ctrl+W, and a dialog by Escape too: Translate
// (opened from a clip's menu), the preferences, where a hot-key recorder
// that records takes Escape for itself, and the clip manager.
TEST_F(ClipManagerKeyboardAcceptanceTest, EveryWindowClosesByCtrlWAndADialogByEscapeToo)
{
    QVariantMap settings = returningUser();
    // Nobody answers there: the translation fails, the window stays.
    settings.insert(QString(DefaultsKey::TranslationServiceAddress),
                    QStringLiteral("http://127.0.0.1:9"));
    TessarineProcess app;
    ASSERT_TRUE(startWithTheManager(app, settings));
    AccessibleWidgets widgets(app);
    const auto openTranslate = [&] {
        return widgets.click(QStringLiteral("list item"), QStringLiteral("harbour lantern")) &&
               !widgets.walk({QStringLiteral("Menu")}).isEmpty() &&
               widgets.act(QStringLiteral("menu item"), QStringLiteral("Translate..."),
                           QStringLiteral("Press"));
    };
    const struct {
        QString title;
        const char* key;
        bool preferences;
    } closings[] = {
        {QStringLiteral("Translate"), "Escape", false},
        {QStringLiteral("Translate"), "ctrl+w", false},
        {QString(PrefsTitle::System), "Escape", true},
        {QString(PrefsTitle::System), "ctrl+w", true},
    };
    for (const auto& closing : closings) {
        const QString& title = closing.title;
        SCOPED_TRACE(title.toStdString() + " " + closing.key);
        ASSERT_TRUE(closing.preferences ? openPreferencesByKeyboard(app, widgets)
                                        : openTranslate());
        // The key goes to the window that has the keyboard: the new one
        // once it has taken it, not the clip manager it opened over.
        ASSERT_TRUE(waitFor([&] { return isActive(title); }, 20000));
        xdotool({QStringLiteral("key"), QString::fromLatin1(closing.key)});
        EXPECT_TRUE(waitFor([&] { return !shows(title); }, 5000));
    }

    // A recorder that records takes Escape (it gives up); one that doesn't
    // leaves it to the window.
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets));
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Hot Keys")));
    ASSERT_TRUE(widgets.act(QStringLiteral("panel"), QStringLiteral("Clear History*"),
                            QStringLiteral("SetFocus")))
        << widgets.dump().toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QThread::msleep(300);
    EXPECT_TRUE(shows(QString(PrefsTitle::HotKeys)));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !shows(QString(PrefsTitle::HotKeys)); }, 5000));

    ASSERT_TRUE(shows(QStringLiteral("Clip Manager")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("harbour lantern")));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    EXPECT_TRUE(waitFor([&] { return !shows(QStringLiteral("Clip Manager")); }, 5000));
    EXPECT_TRUE(app.terminate());
}
