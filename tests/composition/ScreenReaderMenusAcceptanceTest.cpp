// What a screen reader (Orca, running as a blind user runs it) says as the
// program's menus open, its buttons are pressed from the keyboard and its
// alerts come up, heard from Orca itself; and where the accessibility bus
// says the keyboard is meanwhile.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "ScreenReader.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// How long Orca may take to say something after the key that makes it: it
// reads every event the program told it of before, which on a busy machine
// takes tens of seconds after a window opens.
constexpr int kSpeechMs = 60000;

// The History menu's filter field, by its name.
const QString kFilterField = QStringLiteral("Type to find clip or emoji");

// The place of the first utterance that holds `words` (or begins with them,
// with `beginning`); -1 when none does.
qsizetype utteranceOf(const QStringList& heard, const QString& words, bool beginning = false)
{
    for (qsizetype i = 0; i < heard.size(); ++i) {
        if (beginning ? heard.at(i).startsWith(words) : heard.at(i).contains(words))
            return i;
    }
    return -1;
}

class ScreenReaderMenusAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // As under a screen reader: Qt speaks to the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(reader.start(&error)) << error.toStdString();
    }

    // A returning user with the tray's History menu on Super+H, and two
    // clips in History.
    static void prepareHistoryMenuOnSuperH()
    {
        QVariantMap settings = returningUser();
        settings.insert(QString(HotKeyID::TessarineOpenMenuLocKey),
                        KeyCombo::make(4, CarbonControlKey)->archived());
        writeSettings(settings);
        changeProgramStore([](ClipStore& store) {
            for (const char* text : {"harbour lantern", "copper meadow"})
                store.addClip(textCopy(QString::fromLatin1(text), QStringLiteral("History")));
        });
    }

    // Presses the key in the program's session.
    static void press(const char* key)
    {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    }

    // Gives the button the keyboard and waits until Orca has said it, as a
    // user waits to hear where the keyboard is before pressing a key: Orca
    // drops what it would say of the keys pressed while it is still busy
    // with a window just opened. What it said is read.
    ::testing::AssertionResult focusButton(const AccessibleWidgets& widgets, const QString& name)
    {
        if (!widgets.act(QStringLiteral("push button"), name, QStringLiteral("SetFocus")))
            return ::testing::AssertionFailure() << "no button " << name.toStdString();
        const QString said = name + QStringLiteral(" push button");
        const QStringList heard = reader.heardUntil(said, kSpeechMs);
        if (utteranceOf(heard, said) < 0)
            return ::testing::AssertionFailure() << "Orca said: " << heard.join(u'|').toStdString();
        return ::testing::AssertionSuccess();
    }

    ScreenReader reader;
};

} // namespace

// The paste-from-set and copy-to-set menus (Super+Shift+V, Super+Shift+C)
// are said by their names as they open; the first Down reaches their
// heading, a menu item said by its title. The menus said nothing as they
// opened, and their heading was a nameless "filler", silent.
TEST_F(ScreenReaderMenusAcceptanceTest, TheClipSetMenusAreSaidByNameAndTheirHeadingIsAnItem)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("harbour lantern"), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const std::unique_ptr<GtkEntry> entry = GtkEntry::heardByScreenReader();
    ASSERT_TRUE(entry->waitUntilReady());
    // A selection in the entry, for the copy menu to copy.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("north ridge")}));
    ASSERT_TRUE(waitFor([&] { return entry->text() == QLatin1String("north ridge"); }, 5000));
    ASSERT_TRUE(entry->selectAll());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});

    const struct {
        const char* hotKey;
        QString menu;
        QString heading;
    } menus[] = {
        {"super+shift+v", QStringLiteral("Paste From Clip Set"),
         QStringLiteral("Tessarine Paste From Clip Set")},
        {"super+shift+c", QStringLiteral("Copy To Clip Set"),
         QStringLiteral("Tessarine Copy To Clip Set")},
    };
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.menu.toStdString());
        reader.newlySpoken();
        // The copy menu opens once the entry's selection is on the
        // clipboard, which it may not be at the first press.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            press(menu.hotKey);
            opened = waitFor([&] { return !widgets.menus().isEmpty(); }, 5000);
        }
        ASSERT_TRUE(opened) << "the menu did not open";
        const QStringList opening = reader.heardUntil(menu.menu, kSpeechMs);
        EXPECT_GE(utteranceOf(opening, menu.menu, true), 0)
            << "Orca said: " << opening.join(u'|').toStdString();

        const QList<QStringList> down = keyBlocks(widgets.walk({QStringLiteral("Down")}));
        EXPECT_EQ(lastFocus(down.value(0)).toStdString(),
                  QString(QStringLiteral("menu item | ") + menu.heading).toStdString())
            << down.value(0).join(u'\n').toStdString();
        const QStringList heading = reader.heardUntil(menu.heading, kSpeechMs);
        EXPECT_GE(utteranceOf(heading, menu.heading), 0)
            << "Orca said: " << heading.join(u'|').toStdString();

        press("Escape");
        ASSERT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
    }
    EXPECT_TRUE(app.terminate());
}

// The tray's History menu (Super+H here) is said by its name as it opens,
// before its filter field that takes the keyboard; Return in the empty
// field, with no clip to choose, leaves the keyboard there and the menu
// open. Return highlighted the menu's first item ("Tessarine collapsed") and
// the keys went on to the menu.
TEST_F(ScreenReaderMenusAcceptanceTest,
       TheTrayMenuIsSaidByNameAndReturnWithNothingChosenKeepsTheFilter)
{
    prepareHistoryMenuOnSuperH();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const std::unique_ptr<GtkEntry> entry = GtkEntry::heardByScreenReader();
    ASSERT_TRUE(entry->waitUntilReady());
    const QString field = QStringLiteral("Type to find clip or emoji");

    reader.newlySpoken();
    press("super+h");
    ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
    const QStringList opening = reader.heardUntil(field, kSpeechMs);
    const qsizetype menuSaid = utteranceOf(opening, QStringLiteral("Tessarine"), true);
    EXPECT_GE(menuSaid, 0) << "Orca said: " << opening.join(u'|').toStdString();
    EXPECT_LT(menuSaid, utteranceOf(opening, field))
        << "Orca said: " << opening.join(u'|').toStdString();

    const QList<QStringList> returned = keyBlocks(widgets.walk({QStringLiteral("Return")}));
    EXPECT_EQ(linesOf(returned.value(0), QStringLiteral("focused")).join(u'\n').toStdString(),
              "text | Type to find clip or emoji")
        << returned.value(0).join(u'\n').toStdString();
    EXPECT_FALSE(widgets.menus().isEmpty()) << "Return closed the menu";
    // What Orca said for Return, up to its echo of the next key typed.
    press("k");
    QStringList afterReturn;
    EXPECT_TRUE(waitFor(
        [&] {
            afterReturn << reader.newlySpoken();
            return std::any_of(afterReturn.cbegin(), afterReturn.cend(),
                               [](const QString& said) { return said.trimmed() == "k"; });
        },
        kSpeechMs))
        << "Orca said: " << afterReturn.join(u'|').toStdString();
    EXPECT_LT(utteranceOf(afterReturn, QStringLiteral("collapsed")), 0)
        << "Orca said: " << afterReturn.join(u'|').toStdString();
    EXPECT_EQ(widgets.run({QStringLiteral("text"), QStringLiteral("text"), field})
                  .out.trimmed()
                  .toStdString(),
              "k");

    press("Escape");
    EXPECT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
    EXPECT_TRUE(app.terminate());
}

// In the clip manager, Return presses the New Clip and New Clip Set buttons
// as Space does, and a screen reader hears the clip made: Return did
// nothing, and Space said only "space".
TEST_F(ScreenReaderMenusAcceptanceTest, TheClipManagersNewButtonsTakeReturnAndTheNewClipIsSaid)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("harbour lantern"), QStringLiteral("History")));
        storeSet(store, QStringLiteral("Recipes"), {QStringLiteral("copper meadow")});
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));

    ASSERT_TRUE(focusButton(widgets, QStringLiteral("New Clip")));
    press("Return");
    EXPECT_TRUE(widgets.waitForState(QStringLiteral("list item"), QStringLiteral("New Clip"),
                                     QStringLiteral("selected"), 10000))
        << widgets.dump().toStdString();
    const QStringList made = reader.heardUntil(QStringLiteral("New Clip added"), kSpeechMs);
    EXPECT_GE(utteranceOf(made, QStringLiteral("New Clip added to Recipes")), 0)
        << "Orca said: " << made.join(u'|').toStdString();
    // The keyboard stays on the button.
    EXPECT_TRUE(widgets.describe(QStringLiteral("push button"), QStringLiteral("New Clip"))
                    .contains(QLatin1String("focused")));

    ASSERT_TRUE(focusButton(widgets, QStringLiteral("New Clip Set")));
    const QList<QStringList> named = keyBlocks(widgets.walk({QStringLiteral("Return")}));
    EXPECT_EQ(lastFocus(named.value(0)).toStdString(), "text | Clip set name")
        << named.value(0).join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// An alert's message is said once, after its title: it was said twice, as
// the text the alert shows and as its description.
TEST_F(ScreenReaderMenusAcceptanceTest, AnAlertsMessageIsSaidOnce)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    // A new set's name emptied: the alert says a set needs one.
    ASSERT_TRUE(focusButton(widgets, QStringLiteral("New Clip Set")));
    const QList<QStringList> named = keyBlocks(widgets.walk({QStringLiteral("space")}));
    ASSERT_EQ(lastFocus(named.value(0)).toStdString(), "text | Clip set name")
        << named.value(0).join(u'\n').toStdString();
    reader.newlySpoken();
    pressKeys({"ctrl+a", "BackSpace", "Return"});
    const QString message = QStringLiteral("without any name");
    ASSERT_FALSE(widgets.waitForAlert(message).isEmpty()) << widgets.dump().toStdString();
    // Orca says the alert, then the button that has the keyboard.
    const QStringList heard = reader.heardUntil(QStringLiteral("OK push button"), kSpeechMs);
    ASSERT_GE(utteranceOf(heard, QStringLiteral("OK push button")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_EQ(heard.filter(message).size(), 1) << "Orca said: " << heard.join(u'|').toStdString();
    press("Return");
    EXPECT_TRUE(widgets.waitForAlert(message, 5000).isEmpty());
    EXPECT_TRUE(app.terminate());
}

// The General pane's sections are a tab list named "General"; Tab into it
// says the section the keyboard is on. It was named after its current tab,
// and said as "Clips page tab list".
TEST_F(ScreenReaderMenusAcceptanceTest, TheGeneralPanesSectionsAreSaidByTheTabTheKeyboardIsOn)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("General")));
    EXPECT_FALSE(
        widgets.describe(QStringLiteral("page tab list"), QStringLiteral("General")).isEmpty())
        << widgets.dump().toStdString();
    // From the pane's last button before its sections.
    ASSERT_TRUE(focusButton(widgets, QStringLiteral("Help")));
    const QList<QStringList> tab = keyBlocks(widgets.walk({QStringLiteral("Tab")}));
    EXPECT_EQ(lastFocus(tab.value(0)).toStdString(), "page tab | Clips")
        << tab.value(0).join(u'\n').toStdString();
    const QStringList heard = reader.heardUntil(QStringLiteral("Clips page tab"), kSpeechMs);
    const QString said = heard.filter(QStringLiteral("Clips page tab")).value(0);
    EXPECT_FALSE(said.isEmpty() || said.contains(QLatin1String("page tab list")))
        << "Orca said: " << heard.join(u'|').toStdString();
    // Right goes on to the next section, said as it is reached.
    const QList<QStringList> right = keyBlocks(widgets.walk({QStringLiteral("Right")}));
    EXPECT_EQ(lastFocus(right.value(0)).toStdString(), "page tab | Clip Browser")
        << right.value(0).join(u'\n').toStdString();
    EXPECT_TRUE(app.terminate());
}

// With the clip manager in front, the History menu opened by its hot key is
// the only window Orca hears of until it closes: right after the menu and
// its filter field, Orca said "Clip Manager frame." (the clip manager told
// the bus it was active as the menu took the keyboard), and the user took
// the next keys for the clip manager's. The first Down is said as the
// menu's first item; once the menu has closed, the clip manager is said
// again.
TEST_F(ScreenReaderMenusAcceptanceTest, AMenuOverTheClipManagerIsTheOnlyWindowSaidUntilItCloses)
{
    prepareHistoryMenuOnSuperH();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    // Orca is done with the window once it has said where the keyboard is
    // (on a busy machine it may say that without the frame's name first).
    const QString keyboardAt = QStringLiteral("Sidebar");
    const QStringList front = reader.heardUntil(keyboardAt, kSpeechMs);
    ASSERT_GE(utteranceOf(front, keyboardAt), 0) << "Orca said: " << front.join(u'|').toStdString();

    press("super+h");
    ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
    QStringList heard = reader.heardUntil(kFilterField, kSpeechMs);
    // What Orca says of the first Down comes after all the opening made it
    // say.
    const QList<QStringList> down = keyBlocks(widgets.walk({QStringLiteral("Down")}));
    EXPECT_EQ(lastFocus(down.value(0)).toStdString(), "menu item | Tessarine")
        << down.value(0).join(u'\n').toStdString();
    heard << reader.heardUntil(QStringLiteral("Tessarine collapsed"), kSpeechMs);
    // From the first word of the menu: its name, or its field.
    qsizetype opened = utteranceOf(heard, QStringLiteral("Tessarine popup menu"), true);
    if (opened < 0)
        opened = utteranceOf(heard, kFilterField);
    ASSERT_GE(opened, 0) << "Orca said: " << heard.join(u'|').toStdString();
    const QStringList whileOpen = heard.mid(opened);
    EXPECT_GE(utteranceOf(whileOpen, QStringLiteral("Tessarine collapsed")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_LT(utteranceOf(whileOpen, QStringLiteral("Clip Manager")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();

    press("Escape");
    EXPECT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
    const QStringList closed = reader.heardUntil(QStringLiteral("Clip Manager"), kSpeechMs);
    EXPECT_GE(utteranceOf(closed, QStringLiteral("Clip Manager")), 0)
        << "Orca said: " << closed.join(u'|').toStdString();
    EXPECT_TRUE(app.terminate());
}

// Every opening of the History menu says its filter field, with another
// program in front: once the menu had closed with the keyboard in its field
// (Escape), the next opening said only "Tessarine popup menu.".
TEST_F(ScreenReaderMenusAcceptanceTest, EveryOpeningOfTheHistoryMenuSaysItsFilterField)
{
    prepareHistoryMenuOnSuperH();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    const std::unique_ptr<GtkEntry> entry = GtkEntry::heardByScreenReader();
    ASSERT_TRUE(entry->waitUntilReady());
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        reader.newlySpoken();
        press("super+h");
        ASSERT_TRUE(waitFor([&] { return !widgets.menus().isEmpty(); }, 15000));
        const QStringList heard = reader.heardUntil(kFilterField, kSpeechMs);
        EXPECT_GE(utteranceOf(heard, kFilterField), 0)
            << "Orca said: " << heard.join(u'|').toStdString();
        press("Escape");
        ASSERT_TRUE(waitFor([&] { return widgets.menus().isEmpty(); }, 5000));
        // As a user waits to hear the entry back in front.
        reader.heardUntil(QStringLiteral("tessarine-entry"), kSpeechMs);
    }
    EXPECT_TRUE(app.terminate());
}

// Tab into the clip manager's clip search says the field alone: Orca said
// "layered pane" before it, the toolkit making the stack that holds the
// clip list a layered pane.
TEST_F(ScreenReaderMenusAcceptanceTest, TabIntoTheClipSearchSaysTheFieldAlone)
{
    prepareRecipes();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    // From the last button of the clip sets' side.
    ASSERT_TRUE(focusButton(widgets, QStringLiteral("Delete Clip Set")));
    const QList<QStringList> tab = keyBlocks(widgets.walk({QStringLiteral("Tab")}));
    EXPECT_EQ(lastFocus(tab.value(0)).toStdString(), "text | Search clips")
        << tab.value(0).join(u'\n').toStdString();
    const QStringList heard = reader.heardUntil(QStringLiteral("Search clips"), kSpeechMs);
    EXPECT_GE(utteranceOf(heard, QStringLiteral("Search clips text")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_LT(utteranceOf(heard, QStringLiteral("layered pane")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_TRUE(app.terminate());
}

// A key the clip editor's Size box refuses, with the size chosen there,
// changes nothing, and Orca says nothing of a deletion: it said "Selection
// deleted." while the box still held 40.
TEST_F(ScreenReaderMenusAcceptanceTest, AKeyTheSizeBoxRefusesIsNotSaidToDelete)
{
    prepareRecipes();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    ASSERT_TRUE(widgets.act(QStringLiteral("combo box"), QStringLiteral("Size"),
                            QStringLiteral("SetFocus")));
    const QStringList focused = reader.heardUntil(QStringLiteral("Size combo box"), kSpeechMs);
    ASSERT_GE(utteranceOf(focused, QStringLiteral("Size combo box")), 0)
        << "Orca said: " << focused.join(u'|').toStdString();
    const auto shown = [&] {
        return widgets
            .run({QStringLiteral("text"), QStringLiteral("combo box"), QStringLiteral("Size")})
            .out.trimmed();
    };
    pressKeys({"ctrl+a", "4", "0"});
    ASSERT_TRUE(waitFor([&] { return shown() == QLatin1String("40"); }, 5000))
        << shown().toStdString();
    press("ctrl+a");
    const QStringList chosen = reader.heardUntil(QStringLiteral("selected"), kSpeechMs);
    ASSERT_GE(utteranceOf(chosen, QStringLiteral("selected")), 0)
        << "Orca said: " << chosen.join(u'|').toStdString();

    // The letter, then End, which Orca says as the choice let go.
    pressKeys({"a", "End"});
    const QStringList heard = reader.heardUntil(QStringLiteral("unselected"), kSpeechMs);
    EXPECT_GE(utteranceOf(heard, QStringLiteral("unselected")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_LT(utteranceOf(heard, QStringLiteral("deleted")), 0)
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_EQ(shown().toStdString(), "40");
    EXPECT_TRUE(app.terminate());
}
