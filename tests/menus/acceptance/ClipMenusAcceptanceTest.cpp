// The clip menus as a user meets them in the running program: the tray menu
// opens, pages as the user goes down it, filters as the user types, and the
// chosen clip is pasted into a real GTK text entry.

#include "TestSession.h"
#include "Tools.h"
#include "tests/composition/ClipManagerDriving.h"
#include "tests/composition/ProgramFiles.h"
#include "tests/composition/ProgramTest.h"
#include "tests/composition/TessarineProcess.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kClips = 250;

// The text of the clip that is n-th newest (0 = the newest).
QString clipText(int newest)
{
    return QStringLiteral("clip number %1").arg(newest);
}

// Settings of a returning user, and a History of 250 clips (so the main menu
// gets them a page at a time), one of them easy to find.
void prepareUser(int needleAt)
{
    {
        Settings settings(Settings::standardFilePath());
        settings.setBool(MiscKey::IsDefaultKeysSet, true);
        settings.setBool(DefaultsKey::SaveClips, true);
        settings.setBool(DefaultsKey::ShowTextClip, true);
        settings.setBool(DefaultsKey::CopySound, false);
        settings.setBool(DefaultsKey::PasteSound, false);
        settings.setInteger(DefaultsKey::ClipsLimit, 500);
        settings.synchronize();
    }
    changeProgramStore([needleAt](ClipStore& store) {
        // Oldest first, so the last one added is the newest.
        for (int newest = kClips - 1; newest >= 0; --newest) {
            const QString text =
                newest == needleAt ? QStringLiteral("find the needle here") : clipText(newest);
            store.addClip(textCopy(text, QStringLiteral("History")));
        }
    });
}

class ClipMenusAcceptance : public ProgramTest {
protected:
    // The returning user's History (with the needle at that place; -1: none),
    // the program running with its tray icon, a GTK entry in front and the
    // tray menu open.
    void openTrayMenuOverEntry(int needleAt)
    {
        prepareUser(needleAt);
        app = std::make_unique<TessarineProcess>();
        launch(*app);
        entry = std::make_unique<GtkEntry>();
        ASSERT_TRUE(entry->waitUntilReady());
        ASSERT_TRUE(app->openStatusMenu());
    }

    static void keys(const QStringList& names)
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"),
                              QStringLiteral("120")};
        arguments << names;
        xdotool(arguments);
    }

    std::unique_ptr<TessarineProcess> app;
    std::unique_ptr<GtkEntry> entry;
};

TEST_F(ClipMenusAcceptance, TheTrayMenuPagesAndPastesAClipFromItsSecondPage)
{
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(-1));
    // Page Down goes to the last row of the first page (row 99); reaching it
    // brings the second page, and End goes to its last row.
    keys({QStringLiteral("Next")});
    waitFor([] { return false; }, 600);
    keys({QStringLiteral("End")});
    waitFor([] { return false; }, 600);
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return entry->text() == clipText(199); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

TEST_F(ClipMenusAcceptance, TypingFiltersTheTrayMenuAndTheChosenClipIsPasted)
{
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(7));
    // The filter row has the keyboard: no click.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("NEEDLE")});
    waitFor([] { return false; }, 500);
    // Down past the application item, "Open Clip Manager", "Clip Sets" and
    // "Clip 0 Actions" to the one match (under its set's name), and choose it.
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(
        waitFor([&] { return entry->text() == QLatin1String("find the needle here"); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

TEST_F(ClipMenusAcceptance, ClosingTheMenuWithoutAChoicePastesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(-1));
    keys({QStringLiteral("Down"), QStringLiteral("Escape")});
    waitFor([] { return false; }, 1500);
    EXPECT_TRUE(entry->text().isEmpty()) << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

} // namespace
