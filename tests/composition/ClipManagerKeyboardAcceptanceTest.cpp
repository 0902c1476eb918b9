// The clip manager of the running program walked by the keyboard and the
// accessibility bus alone, as a screen reader user walks it.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class ClipManagerKeyboardAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // As under a screen reader: Qt speaks to the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // History holds three clips, "Recipes" one and "Letters" two.
    static void storeSets()
    {
        changeProgramStore([](ClipStore& store) {
            for (const char* text : {"harbour lantern", "amber orchard", "violet quarry"})
                store.addClip(textCopy(QString::fromLatin1(text), QStringLiteral("History")));
            storeSet(store, QStringLiteral("Recipes"), {QStringLiteral("copper meadow")});
            storeSet(store, QStringLiteral("Letters"),
                     {QStringLiteral("dear editor"), QStringLiteral("kind regards")});
        });
    }
};

} // namespace

// The arrows in the set list say the set reached, with its count, and
// nothing else: the clip list, which follows the set, doesn't say its first
// clip as if it had the keyboard.
TEST_F(ClipManagerKeyboardAcceptanceTest, MovingToASetSaysTheSetAndNotItsFirstClip)
{
    writeSettings(returningUser());
    storeSets();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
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
// they do, the trigger fields by their labels.
TEST_F(ClipManagerKeyboardAcceptanceTest, EveryControlHasAName)
{
    writeSettings(returningUser());
    storeSets();
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Recipes*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("copper meadow")));
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("Clip information"),
                            QStringLiteral("Press")));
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
    EXPECT_TRUE(app.terminate());
}
