// The preferences window of the running program walked by the keyboard and
// the accessibility bus alone, as a screen reader user walks it: a pop-up
// says its value when it takes the focus and when the arrows change it, its
// open list says the item it shows highlighted; the Exclude table says
// whether a row is ticked, Space ticks and clears it aloud, and Tab leaves
// the table; a box ticked by Space or by the bus stores a boolean.

#include "AccessibleWidgets.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class PreferencesKeyboardAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // As under a screen reader: Qt speaks to the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
};

// The value stored under the key in the program's settings file, as the
// file spells it ("<true/>", "<integer>1</integer>"); empty when absent.
QString storedValue(const QString& key)
{
    QFile file(TestSession::instance().configHome() + QStringLiteral("/Tessarine/settings.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpression entry(QStringLiteral("<key>%1</key>\\s*(<[^>]*>(?:[^<]*</[^>]*>)?)")
                                       .arg(QRegularExpression::escape(key)));
    return entry.match(QString::fromUtf8(file.readAll())).captured(1);
}

// The text of the pop-up among combos() that the label names; empty when
// no pop-up has that label.
QString comboValue(const QStringList& combos, const QString& label)
{
    for (const QString& line : combos) {
        const QStringList labels = line.section(QStringLiteral(" | "), 0, 0).split(" / ");
        if (labels.contains(label))
            return line.section(QStringLiteral(" | "), 1);
    }
    return QString();
}

} // namespace

TEST_F(PreferencesKeyboardAcceptanceTest, APopUpSaysItsValueAndTheExcludeTableItsTicks)
{
    // One application for the Exclude pane (the session sees none of the
    // machine's).
    const QString applications = TestSession::instance().dataHome() + "/applications";
    QDir().mkpath(applications);
    QFile desktopEntry(applications + "/tessarine-quill-test.desktop");
    ASSERT_TRUE(desktopEntry.open(QIODevice::WriteOnly));
    desktopEntry.write("[Desktop Entry]\nType=Application\nName=Quill Notes\n"
                       "Exec=/usr/bin/python3\n");
    desktopEntry.close();
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();

    // Hot Keys: each pop-up shows its value to a screen reader beside the
    // label that names it.
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Hot Keys")));
    QStringList combos;
    ASSERT_TRUE(waitFor([&] { return (combos = widgets.combos()).size() == 2; }, 10000))
        << combos.join(u'\n').toStdString();
    EXPECT_EQ(comboValue(combos, QStringLiteral("The clip browser opens at:")),
              QStringLiteral("Right"))
        << combos.join(u'\n').toStdString();
    EXPECT_EQ(comboValue(combos, QStringLiteral("Pointer edge:")), QStringLiteral("Right"))
        << combos.join(u'\n').toStdString();

    // Down on the pop-up says the new value; Alt+Down opens its list on the
    // value it shows, Down moves in it, Return closes it with the pop-up
    // focused on its new value.
    ASSERT_TRUE(widgets.act(QStringLiteral("combo box"), QStringLiteral("Right"),
                            QStringLiteral("SetFocus")));
    const QStringList walked = widgets.walk({QStringLiteral("Down"), QStringLiteral("alt+Down"),
                                             QStringLiteral("Down"), QStringLiteral("Return")});
    const QList<QStringList> steps = keyBlocks(walked);
    ASSERT_EQ(steps.size(), 4) << walked.join(u'\n').toStdString();
    EXPECT_TRUE(linesOf(steps.at(0), QStringLiteral("value"))
                    .contains(QStringLiteral("Top/Center | Top/Center")))
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(steps.at(1)), QStringLiteral("list item | Top/Center"))
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(steps.at(2)), QStringLiteral("list item | Bottom"))
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(lastFocus(steps.at(3)), QStringLiteral("combo box | Bottom"))
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(comboValue(widgets.combos(), QStringLiteral("The clip browser opens at:")),
              QStringLiteral("Bottom"))
        << widgets.combos().join(u'\n').toStdString();

    // Exclude: the row's box cell says whether it is ticked and has the
    // screen reader's "toggle"; Space ticks and clears it, each time told;
    // Tab leaves the table.
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Exclude")));
    QString row;
    ASSERT_TRUE(waitFor(
        [&] {
            row = widgets.describe(QStringLiteral("table cell"), QStringLiteral("Quill Notes"));
            return !row.isEmpty();
        },
        20000))
        << widgets.dump().toStdString();
    EXPECT_TRUE(row.contains(QLatin1String("| toggle |"))) << row.toStdString();
    EXPECT_FALSE(row.contains(QLatin1String("checked"))) << row.toStdString();
    ASSERT_TRUE(widgets.act(QStringLiteral("table"), QStringLiteral("Applications"),
                            QStringLiteral("SetFocus")));
    const QStringList ticked = widgets.walk({QStringLiteral("Home"), QStringLiteral("space"),
                                             QStringLiteral("space"), QStringLiteral("Tab")});
    const QList<QStringList> ticks = keyBlocks(ticked);
    ASSERT_EQ(ticks.size(), 4) << ticked.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(ticks.at(1), QStringLiteral("checked")),
              QStringList{QStringLiteral("table cell | Quill Notes | 1")})
        << ticked.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(ticks.at(2), QStringLiteral("checked")),
              QStringList{QStringLiteral("table cell | Quill Notes | 0")})
        << ticked.join(u'\n').toStdString();
    EXPECT_FALSE(lastFocus(ticks.at(3)).isEmpty()) << ticked.join(u'\n').toStdString();
    EXPECT_FALSE(lastFocus(ticks.at(3)).startsWith(QLatin1String("table")))
        << ticked.join(u'\n').toStdString();
    // The bus's "toggle" ticks it as Space does.
    ASSERT_TRUE(widgets.act(QStringLiteral("table cell"), QStringLiteral("Quill Notes"),
                            QStringLiteral("toggle")));
    EXPECT_TRUE(waitFor(
        [&] {
            return widgets.describe(QStringLiteral("table cell"), QStringLiteral("Quill Notes"))
                .contains(QLatin1String("checked"));
        },
        5000));
    EXPECT_TRUE(waitFor(
        [] {
            QFile file(TestSession::instance().configHome() +
                       QStringLiteral("/Tessarine/settings.plist"));
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains("<string>tessarine-quill-test</string>");
        },
        5000));
    EXPECT_TRUE(app.terminate());
}

// A check box stores a boolean, as the first run wrote it, whether Space or
// the bus's toggle ticked it.
TEST_F(PreferencesKeyboardAcceptanceTest, ATickedBoxStoresABoolean)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("General")));
    const QString keep = QStringLiteral("Keep clips when Tessarine quits");
    ASSERT_EQ(widgets.state(QStringLiteral("check box"), keep), QStringLiteral("checked"));
    ASSERT_EQ(storedValue(QString(DefaultsKey::SaveClips)), QStringLiteral("<true/>"));

    ASSERT_TRUE(widgets.act(QStringLiteral("check box"), keep, QStringLiteral("Toggle")));
    EXPECT_TRUE(waitFor(
        [] { return storedValue(QString(DefaultsKey::SaveClips)) == QLatin1String("<false/>"); },
        5000))
        << storedValue(QString(DefaultsKey::SaveClips)).toStdString();
    ASSERT_TRUE(widgets.act(QStringLiteral("check box"), keep, QStringLiteral("SetFocus")));
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitFor(
        [] { return storedValue(QString(DefaultsKey::SaveClips)) == QLatin1String("<true/>"); },
        5000))
        << storedValue(QString(DefaultsKey::SaveClips)).toStdString();

    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Triggers")));
    ASSERT_TRUE(widgets.act(QStringLiteral("check box"), QStringLiteral("Return"),
                            QStringLiteral("SetFocus")));
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitFor(
        [] {
            return storedValue(QString(DefaultsKey::TrigrReturnKey)) == QLatin1String("<true/>");
        },
        5000))
        << storedValue(QString(DefaultsKey::TrigrReturnKey)).toStdString();
    EXPECT_TRUE(app.terminate());
}

// Tab reaches a group of radio buttons on its ticked button, where Space
// changes nothing; it reached the group's first button, unticked.
TEST_F(PreferencesKeyboardAcceptanceTest, TabReachesARadioGroupOnItsTickedButton)
{
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ZeroXSize), false);
    settings.insert(QString(DefaultsKey::TwoXSize), true);
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    const struct {
        const char* pane;
        const char* tab;
        const char* role;
        const char* from;
        const char* reached;
    } groups[] = {
        {"Hot Keys", nullptr, "check box", "Ctrl+Alt+C appends the copied text to the last clip",
         "radio button | Super+Shift+C"},
        {"Hot Keys", nullptr, "push button", "How this menu works", "radio button | Super+Shift+V"},
        {"General", "Clip Browser", "radio button", "Line", "radio button | 2\u00D7"},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.reached);
        ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QString::fromLatin1(group.pane)));
        if (group.tab)
            ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QString::fromLatin1(group.tab)));
        ASSERT_TRUE(widgets.act(QString::fromLatin1(group.role), QString::fromUtf8(group.from),
                                QStringLiteral("SetFocus")));
        const QStringList walked = widgets.walk({QStringLiteral("Tab")});
        EXPECT_EQ(lastFocus(keyBlocks(walked).value(0)).toStdString(), group.reached)
            << walked.join(u'\n').toStdString();
    }
    EXPECT_TRUE(app.terminate());
}

// In Script Tools, a new folder's name field has the keyboard, and a screen
// reader says so, not that the tree's new row has it (the keys renamed the
// folder while it said the tree); the name is chosen there, so that what is
// typed replaces it (it was added to: "Folder1x"); the buttons that show a
// sign are named by what they do.
TEST_F(PreferencesKeyboardAcceptanceTest, ScriptToolsSayWhereTheKeysGo)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets)) << widgets.dump().toStdString();
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Script Tools")));
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("+ Folder"),
                            QStringLiteral("SetFocus")));
    const QStringList walked = widgets.walk({QStringLiteral("space"), QStringLiteral("x")});
    const QList<QStringList> steps = keyBlocks(walked);
    ASSERT_EQ(steps.size(), 2) << walked.join(u'\n').toStdString();
    EXPECT_EQ(linesOf(steps.at(0), QStringLiteral("focus")).join(u'\n').toStdString(),
              "text | Folder name:")
        << walked.join(u'\n').toStdString();
    EXPECT_EQ(
        widgets
            .run({QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("Folder name:")})
            .out.toStdString(),
        "x\n");
    for (const char* name : {"Help", "Delete"})
        EXPECT_FALSE(
            widgets.describe(QStringLiteral("push button"), QString::fromLatin1(name)).isEmpty())
            << name << "\n"
            << widgets.dump().toStdString();
    EXPECT_TRUE(app.terminate());
}
