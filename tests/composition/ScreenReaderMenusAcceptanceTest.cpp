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

#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <gtest/gtest.h>

namespace {

// How long Orca may take to say something after the key that makes it.
constexpr int kSpeechMs = 15000;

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

    // Presses the key in the program's session.
    static void press(const char* key)
    {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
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
