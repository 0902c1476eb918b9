// The running program as a blind user hears it through a real screen
// reader (Orca): what Orca says as the keyboard reaches the program's
// fields, and a screen reader started after the program.

#include "AccessibleWidgets.h"
#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "ScreenReader.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "store/controller/ClipStore.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Orca reads an event a moment after the program tells it, tens of seconds
// later on a loaded machine once a window has opened (it reads every event
// told before it in turn).
constexpr int kHeardWithinMs = 60000;

class ScreenReaderAcceptanceTest : public ProgramTest {
protected:
    // Presses the keys in turn; true once Orca has said the utterances in a
    // row. `heard`: what it said meanwhile.
    static bool pressAndHear(ScreenReader& reader, const QStringList& keys,
                             const QStringList& utterances, QStringList* heard)
    {
        const qsizetype before = reader.spoken().size();
        for (const QString& key : keys)
            xdotool({QStringLiteral("key"), key});
        return reader.waitToSay(utterances, before, kHeardWithinMs, heard);
    }
};

} // namespace

// Each field is heard as a GTK entry is, by its name, its role and its
// whole text, as the keyboard reaches it: Tab into a field the keyboard
// had not been in was heard as "tab" alone (its caret was told before its
// focus), a field was read without its last character ("rocke" for
// "rocket", ";w" for ";wk"), a new clip set's name field as "Clip Set 3
// selected" and a new Script Tools folder's not at all.
TEST_F(ScreenReaderAcceptanceTest, FieldsAreHeardByNameRoleAndWholeText)
{
    writeSettings(withEmojiOnSuperShiftE(returningUser()));
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("harbour lantern"), QStringLiteral("History")));
        storeSet(store, QStringLiteral("Letters"), {QStringLiteral("dear editor")});
    });
    ScreenReader reader;
    QString error;
    ASSERT_TRUE(reader.start(&error)) << error.toStdString();
    TessarineProcess app;
    launch(app);
    ASSERT_TRUE(openClipManager(app).has_value());
    AccessibleWidgets widgets(app);
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("Letters*")));
    ASSERT_TRUE(widgets.click(QStringLiteral("list item"), QStringLiteral("dear editor")));

    // Each round: the keyboard is put on a widget (by its role and name) and
    // a text typed there; then a key at a time, each once Orca has said what
    // it brings (pressed at once, Orca reads only where the last one lands).
    const struct {
        const char* what;
        const char* role;
        const char* name;
        const char* typed;
        QList<std::pair<QString, QStringList>> keys;
    } rounds[] = {
        {"Tab from the title into the trigger, where the keyboard had not been",
         "text",
         "Title*",
         "",
         {{"Tab", {"Trigger:  text."}}}},
        {"back into the trigger once it holds one",
         nullptr,
         nullptr,
         ";wk",
         {{"shift+Tab", {"Title:  text."}}, {"Tab", {"Trigger:  text.", ";wk selected."}}}},
        {"Tab into the empty clip search",
         "push button",
         "Delete Clip Set",
         "",
         {{"Tab", {"Search clips text."}}}},
        {"back into the search once it holds one",
         nullptr,
         nullptr,
         "dear",
         {{"Tab", {"Sort Clips Within Clip Set push button."}},
          {"shift+Tab", {"Search clips text.", "dear selected."}}}},
        {"a new clip set's name field, in place of its row, with its name",
         "push button",
         "New Clip Set",
         "",
         {{"space", {"Clip set name text.", "Clip Set 3 selected."}}}},
        {"the emoji picker's search as the picker opens",
         nullptr,
         nullptr,
         "",
         {{"super+shift+e", {"Search emoji text."}}}},
        {"back into the emoji search from the close button once it holds one",
         nullptr,
         nullptr,
         "rocket",
         {{"Tab", {"Close push button."}},
          {"shift+Tab", {"Search emoji text.", "rocket selected."}}}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        if (round.role)
            ASSERT_TRUE(widgets.act(QString::fromLatin1(round.role),
                                    QString::fromLatin1(round.name), QStringLiteral("SetFocus")));
        if (*round.typed)
            ASSERT_TRUE(xdotool({QStringLiteral("type"), QString::fromLatin1(round.typed)}));
        for (const auto& [key, said] : round.keys) {
            QStringList heard;
            EXPECT_TRUE(pressAndHear(reader, {key}, said, &heard))
                << key.toStdString() << ": " << heard.join(QStringLiteral(" | ")).toStdString();
        }
    }

    // A new folder of Script Tools: its name field, filled in, takes the
    // keyboard with the name chosen.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(openPreferencesByKeyboard(app, widgets));
    ASSERT_TRUE(widgets.click(QStringLiteral("page tab"), QStringLiteral("Script Tools")));
    const qsizetype before = reader.spoken().size();
    ASSERT_TRUE(widgets.act(QStringLiteral("push button"), QStringLiteral("+ Folder"),
                            QStringLiteral("Press")));
    QStringList heard;
    EXPECT_TRUE(reader.waitToSay(
        {QStringLiteral("Folder name: text."), QStringLiteral("Folder1 selected.")}, before,
        kHeardWithinMs, &heard))
        << heard.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(app.terminate());
}

// Started while no screen reader runs, the program is heard by one started
// afterwards: its menu, opened then, is read. It stayed off the
// accessibility bus until it was started again.
TEST_F(ScreenReaderAcceptanceTest, AScreenReaderStartedLaterHearsTheProgram)
{
    writeSettings(returningUser());
    ASSERT_TRUE(ScreenReader::turnAccessibilityOff());
    // Nothing asks the program to be on the bus but the screen reader.
    const QByteArray alwaysOn = qgetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    const auto restore = qScopeGuard([&] {
        if (!alwaysOn.isNull())
            qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", alwaysOn);
    });
    TessarineProcess app;
    launch(app);

    ScreenReader reader;
    QString error;
    ASSERT_TRUE(reader.start(&error)) << error.toStdString();
    const qsizetype before = reader.spoken().size();
    ASSERT_TRUE(app.openStatusMenu());
    // The menu opens with the keyboard in its filter field, which Orca reads.
    QStringList heard;
    EXPECT_TRUE(waitFor(
        [&] {
            heard = reader.spoken().mid(before);
            return std::any_of(heard.cbegin(), heard.cend(), [](const QString& said) {
                return said.contains(QLatin1String("Type to find clip or emoji"));
            });
        },
        kHeardWithinMs))
        << heard.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(AccessibleWidgets(app).menus().isEmpty());
    EXPECT_TRUE(app.terminate());
}
