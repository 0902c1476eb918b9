// What a screen reader (Orca, running as a blind user runs it) hears as the
// program's buttons are pressed from the keyboard: Return presses every push
// button as Space does, Delete Clip says which clip went and which is chosen
// now, the clip manager's pane switches say their state and the pane they
// switched, and the clip-information badge says it copied its line.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "ScreenReader.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// How long Orca may take to say something after the key that makes it: it
// reads every event the program told it of before, which on a busy machine
// takes tens of seconds after a window opens.
constexpr int kSpeechMs = 60000;

// The first utterance that holds `words`; empty when none does.
QString utteranceWith(const QStringList& heard, const QString& words)
{
    return heard.filter(words).value(0);
}

class ScreenReaderButtonsAcceptanceTest : public ProgramTest {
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

    static void press(const char* key)
    {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    }

    // Gives the widget the keyboard and waits until Orca has said it (its
    // name and `role`, as Orca says them), as a user waits to hear where
    // the keyboard is before pressing a key; what Orca said of it goes to
    // `utterance`.
    ::testing::AssertionResult focus(const AccessibleWidgets& widgets, const QString& role,
                                     const QString& name, const QString& words,
                                     QString* utterance = nullptr)
    {
        reader.newlySpoken();
        if (!widgets.act(role, name, QStringLiteral("SetFocus")))
            return ::testing::AssertionFailure()
                   << "no " << role.toStdString() << " " << name.toStdString();
        const QStringList heard = reader.heardUntil(words, kSpeechMs);
        const QString said = utteranceWith(heard, words);
        if (said.isEmpty())
            return ::testing::AssertionFailure() << "Orca said: " << heard.join(u'|').toStdString();
        if (utterance)
            *utterance = said;
        return ::testing::AssertionSuccess();
    }

    // Presses the key and waits until Orca says `words`; what it said.
    QStringList pressAndHear(const char* key, const QString& words)
    {
        reader.newlySpoken();
        press(key);
        return reader.heardUntil(words, kSpeechMs);
    }

    ScreenReader reader;
};

} // namespace

// In the preferences, Return presses the version's Copy (Orca says the
// alert's "Version Number Copied"), Script Tools' "+ Folder" (the new
// folder's name takes the keyboard), "Update" and "−" (which asks first);
// Return in the folder's name updates the folder. Orca said only "return"
// and nothing was pressed.
TEST_F(ScreenReaderButtonsAcceptanceTest, ReturnPressesThePreferencesButtons)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    // Orca is done with the window just opened once it said where the
    // keyboard is.
    reader.heardUntil(QStringLiteral("System page tab"), kSpeechMs);

    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), QStringLiteral("Copy"),
                      QStringLiteral("Copy push button")));
    const QStringList copied = pressAndHear("Return", QStringLiteral("Version Number Copied"));
    EXPECT_FALSE(utteranceWith(copied, QStringLiteral("Version Number Copied")).isEmpty())
        << "Orca said: " << copied.join(u'|').toStdString();
    ASSERT_FALSE(widgets.waitForAlert(QStringLiteral("Version Number Copied"), 5000).isEmpty());
    press("Return");
    ASSERT_TRUE(widgets.waitForAlert(QStringLiteral("Version Number Copied"), 5000).isEmpty());

    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Script Tools")));
    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), QStringLiteral("+ Folder"),
                      QStringLiteral("Folder push button")));
    const QList<QStringList> added = keyBlocks(widgets.walk({QStringLiteral("Return")}));
    ASSERT_EQ(lastFocus(added.value(0)).toStdString(), "text | Folder name:")
        << added.value(0).join(u'\n').toStdString();
    const QString field = QStringLiteral("Folder name:");
    const auto folderName = [&] {
        return widgets.run({QStringLiteral("text"), QStringLiteral("text"), field}).out.trimmed();
    };
    ASSERT_EQ(folderName().toStdString(), "Folder1");
    // The folder is listed by the name its field holds once updated (the
    // tree writes a folder's name in capitals).
    const auto listed = [&](const QString& name) {
        const QString row = QStringLiteral("table cell | ") + name.toUpper();
        const QStringList lines = widgets.dump().split(u'\n');
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return line.trimmed() == row; });
    };
    pressKeys({"End", "x", "Return"});
    EXPECT_TRUE(waitFor([&] { return listed(QStringLiteral("Folder1x")); }, 10000))
        << widgets.dump().toStdString();

    pressKeys({"End", "y"});
    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), QStringLiteral("Update"),
                      QStringLiteral("Update push button")));
    press("Return");
    EXPECT_TRUE(waitFor([&] { return listed(QStringLiteral("Folder1xy")); }, 10000))
        << widgets.dump().toStdString();

    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), QStringLiteral("Delete"),
                      QStringLiteral("Delete push button")));
    const QString asked = QStringLiteral("Are you sure want to delete this item?");
    const QStringList asking = pressAndHear("Return", asked);
    EXPECT_FALSE(utteranceWith(asking, asked).isEmpty())
        << "Orca said: " << asking.join(u'|').toStdString();
    ASSERT_FALSE(widgets.waitForAlert(asked, 5000).isEmpty());
    press("Return");
    EXPECT_TRUE(waitFor([&] { return !listed(QStringLiteral("Folder1xy")); }, 10000))
        << widgets.dump().toStdString();
    EXPECT_TRUE(app.terminate());
}

// Delete Clip, by Return or Space, says which clip went and which is chosen
// now, and when the set is left empty; the keyboard stays on the button.
// Orca said only "return" or "space".
TEST_F(ScreenReaderButtonsAcceptanceTest, DeleteClipSaysWhatWentAndWhatIsChosen)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        storeSet(store, QStringLiteral("Recipes"),
                 {QStringLiteral("amber lake"), QStringLiteral("birch hollow"),
                  QStringLiteral("cedar ridge")});
    });
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    const QStringList rows = widgets.rowsBeside(QStringLiteral("birch hollow"));
    ASSERT_EQ(rows.size(), 3) << rows.join(u'|').toStdString();
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), rows.at(1)));
    ASSERT_TRUE(widgets.waitForState(QStringLiteral("list item"), rows.at(1),
                                     QStringLiteral("selected"), 10000));
    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), QStringLiteral("Delete Clip"),
                      QStringLiteral("Delete Clip push button")));

    // The middle clip, then the first (the one above it chosen, then the
    // one below), then the last one left.
    const struct {
        const char* key;
        QString said;
        QString chosen;
    } deletions[] = {
        {"Return",
         rows.at(1) + QStringLiteral(" deleted from Recipes, ") + rows.at(0) +
             QStringLiteral(" chosen"),
         rows.at(0)},
        {"space",
         rows.at(0) + QStringLiteral(" deleted from Recipes, ") + rows.at(2) +
             QStringLiteral(" chosen"),
         rows.at(2)},
        {"Return", rows.at(2) + QStringLiteral(" deleted from Recipes, no clip left"), QString()},
    };
    for (const auto& deletion : deletions) {
        SCOPED_TRACE(deletion.said.toStdString());
        const QStringList heard = pressAndHear(deletion.key, QStringLiteral("deleted from"));
        EXPECT_FALSE(utteranceWith(heard, deletion.said).isEmpty())
            << "Orca said: " << heard.join(u'|').toStdString();
        if (!deletion.chosen.isEmpty())
            EXPECT_TRUE(widgets.waitForState(QStringLiteral("list item"), deletion.chosen,
                                             QStringLiteral("selected"), 10000))
                << widgets.dump().toStdString();
        EXPECT_TRUE(widgets.describe(QStringLiteral("push button"), QStringLiteral("Delete Clip"))
                        .contains(QLatin1String("focused")));
    }
    EXPECT_TRUE(storedTexts(QStringLiteral("Recipes")).isEmpty())
        << storedTexts(QStringLiteral("Recipes")).join(u'|').toStdString();
    EXPECT_TRUE(app.terminate());
}

// The clip manager's pane switches are check boxes checked while their pane
// shows; Space says the new state and the pane switched ("Clip sets
// hidden"). The toolbar's Sidebar, which switches the clip sets and then
// the details in turn, stays checked while the clip sets show. Orca said
// only "space".
TEST_F(ScreenReaderButtonsAcceptanceTest, ThePaneSwitchesSayTheirStateAndThePaneSwitched)
{
    prepareRecipes();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    const QString box = QStringLiteral("check box");
    const auto checked = [&](const QString& name) {
        return widgets.describe(box, name)
            .split(QStringLiteral(" | "))
            .value(2)
            .split(u' ')
            .contains(QStringLiteral("checked"));
    };

    const struct {
        QString name;
        bool checkedFirst;
        // What each press says, and whether the switch is checked after it.
        QList<std::pair<QString, bool>> presses;
    } switches[] = {
        {QStringLiteral("Show or hide the clip sets"),
         true,
         {{QStringLiteral("Clip sets hidden"), false}, {QStringLiteral("Clip sets shown"), true}}},
        {QStringLiteral("Show or hide the clip's details"),
         true,
         {{QStringLiteral("Clip details hidden"), false},
          {QStringLiteral("Clip details shown"), true}}},
        {QStringLiteral("Clip information"),
         false,
         {{QStringLiteral("Clip information shown"), true},
          {QStringLiteral("Clip information hidden"), false}}},
        {QStringLiteral("Sidebar"),
         true,
         {{QStringLiteral("Clip sets hidden"), false},
          {QStringLiteral("Clip details hidden"), false},
          {QStringLiteral("Clip sets shown"), true},
          {QStringLiteral("Clip details shown"), true}}},
    };
    for (const auto& each : switches) {
        SCOPED_TRACE(each.name.toStdString());
        QString reached;
        ASSERT_TRUE(
            focus(widgets, box, each.name, each.name + QStringLiteral(" check box"), &reached));
        EXPECT_TRUE(reached.contains(each.checkedFirst ? QStringLiteral("check box checked")
                                                       : QStringLiteral("not checked")))
            << "Orca said: " << reached.toStdString() << "\n"
            << widgets.dump().toStdString();
        for (const auto& [said, nowChecked] : each.presses) {
            SCOPED_TRACE(said.toStdString());
            const QStringList heard = pressAndHear("space", said);
            EXPECT_FALSE(utteranceWith(heard, said).isEmpty())
                << "Orca said: " << heard.join(u'|').toStdString();
            EXPECT_EQ(checked(each.name), nowChecked)
                << widgets.describe(box, each.name).toStdString();
        }
    }
    EXPECT_TRUE(app.terminate());
}

// Return on the clip-information badge copies its line into History and
// says so, as the version's Copy says "Version Number Copied". The copy was
// made without a word.
TEST_F(ScreenReaderButtonsAcceptanceTest, TheBadgeSaysItCopied)
{
    QVariantMap settings = returningUser();
    settings.insert(QStringLiteral("ToggleStatus"), true);
    prepareRecipes(settings);
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    // The badge is the button named by its line (the clip's kind first).
    const QString badge = QStringLiteral("TEXT*");
    ASSERT_TRUE(focus(widgets, QStringLiteral("push button"), badge, QStringLiteral("TEXT")))
        << widgets.dump().toStdString();
    const QString line = widgets.describe(QStringLiteral("push button"), badge)
                             .split(QStringLiteral(" | "))
                             .value(1);
    const QStringList heard = pressAndHear("Return", QStringLiteral("Clip Information Copied"));
    EXPECT_FALSE(utteranceWith(heard, QStringLiteral("Clip Information Copied")).isEmpty())
        << "Orca said: " << heard.join(u'|').toStdString();
    EXPECT_TRUE(waitFor([&] { return historyTexts().value(0) == line; }, 10000))
        << historyTexts().value(0).toStdString() << " for " << line.toStdString();
    EXPECT_TRUE(app.terminate());
}
