// The clip menus as a user meets them in the running program: the tray menu
// opens, pages as the user goes down it, filters as the user types, and the
// chosen clip is pasted into a real GTK text entry.

#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/composition/ClipManagerDriving.h"
#include "tests/composition/ProgramFiles.h"
#include "tests/composition/ProgramTest.h"
#include "tests/composition/TessarineProcess.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kClips = 250;
// A History that fills the first page of the menu and part of the second.
constexpr int kFewerClips = 130;

// The text of the clip that is n-th newest (0 = the newest).
QString clipText(int newest)
{
    return QStringLiteral("clip number %1").arg(newest);
}

// Settings of a returning user, and a History of 250 clips (so the main menu
// gets them a page at a time), one of them easy to find.
void prepareUser(int needleAt, int clips = kClips)
{
    {
        Settings settings(Settings::standardFilePath());
        settings.setBool(MiscKey::IsDefaultKeysSet, true);
        settings.setBool(DefaultsKey::SaveClips, true);
        settings.setBool(DefaultsKey::ShowTextClip, true);
        settings.setBool(DefaultsKey::CopySound, false);
        settings.setBool(DefaultsKey::PasteSound, false);
        settings.setInteger(DefaultsKey::ClipsLimit, 500);
        // The favourites menu's hot key as the first run stores it:
        // Control-F, Super+F on this desktop.
        settings.setData(HotKeyID::TessarineOpenArchMenuLocKey,
                         KeyCombo::make(3, 0x1000)->archived());
        settings.synchronize();
    }
    changeProgramStore([needleAt, clips](ClipStore& store) {
        // Oldest first, so the last one added is the newest.
        for (int newest = clips - 1; newest >= 0; --newest) {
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
    void openTrayMenuOverEntry(int needleAt, int clips = kClips)
    {
        ASSERT_NO_FATAL_FAILURE(startOverEntry(needleAt, clips));
        ASSERT_TRUE(app->openStatusMenu());
    }

    // The program running with that History (and what `more` adds to the
    // store), a GTK entry in front.
    void startOverEntry(int needleAt, int clips = kClips,
                        const std::function<void(ClipStore&)>& more = {})
    {
        prepareUser(needleAt, clips);
        if (more)
            changeProgramStore(more);
        app = std::make_unique<TessarineProcess>();
        launch(*app);
        entry = std::make_unique<GtkEntry>();
        ASSERT_TRUE(entry->waitUntilReady());
    }

    static void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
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
    // Down goes from the filter into the menu on its first match (the one
    // match here, under its set's name, shown highlighted already); the
    // Downs after it find no item below it. Return chooses it.
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(
        waitFor([&] { return entry->text() == QLatin1String("find the needle here"); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

// As the typed filter narrows the menu its first match is highlighted (the
// newest of the clips it matches), and Return in the filter pastes it.
TEST_F(ClipMenusAcceptance, ReturnAfterTypingAFilterPastesItsFirstMatch)
{
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(-1));
    // "clip number 24", then 240 to 249.
    type(QStringLiteral("number 24"));
    waitFor([] { return false; }, 500);
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return entry->text() == clipText(24); }, 10000))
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

TEST_F(ClipMenusAcceptance, AnOldClipFoundByTheFilterIsReachedWithUpAndPasted)
{
    // 130 clips: the menu holds its first page of 100 rows and is taller
    // than the screen; the needle is the 121st newest, on the page the menu
    // has not loaded (and far below the newest rows of History's submenu).
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(120, kFewerClips));
    type(QStringLiteral("NEEDLE"));
    waitFor([] { return false; }, 500);
    // Up from the filter goes to the last match: the only one.
    keys({QStringLiteral("Up"), QStringLiteral("Return")});
    EXPECT_TRUE(
        waitFor([&] { return entry->text() == QLatin1String("find the needle here"); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

TEST_F(ClipMenusAcceptance, SuperFShowsTheFavoritesMenuWithTheClipsOfFavorites)
{
    ASSERT_NO_FATAL_FAILURE(startOverEntry(-1, 20, [](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("shared word, kept in Favorites"),
                               QStringLiteral("Favorites")));
        store.addClip(
            textCopy(QStringLiteral("shared word, in History"), QStringLiteral("History")));
    }));
    // Super+F until a menu shows (a press may reach the server before the
    // grab).
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        keys({QStringLiteral("super+f")});
        shown = waitFor([&] { return !X11Probe::visibleWindowsOf(app->pid()).isEmpty(); }, 5000);
    }
    ASSERT_TRUE(shown);
    // Its filter holds the keyboard; the one match of the favourites menu
    // is the clip of "Favorites" (the main menu would list History's first).
    type(QStringLiteral("shared"));
    waitFor([] { return false; }, 500);
    keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor(
        [&] { return entry->text() == QLatin1String("shared word, kept in Favorites"); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

// What a middle-click paste gets now; empty while nothing is selected.
QByteArray selectionText(const QString& selection)
{
    const ToolResult read = runTool(QStringLiteral("xclip"),
                                    {QStringLiteral("-o"), QStringLiteral("-selection"), selection,
                                     QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    return read.exitCode == 0 ? read.out : QByteArray();
}

// A clip chosen in the tray menu goes into xterm whether xterm pastes the
// clipboard (its resource selectToClipboard on) or the primary selection
// with Shift+Insert; what the user had selected is theirs to middle-click
// again afterwards, and clip 0 is back on the clipboard.
TEST_F(ClipMenusAcceptance, AClipChosenForXtermArrivesWhateverItPastes)
{
    ASSERT_NO_FATAL_FAILURE(startOverEntry(-1, 20));
    for (const bool selectToClipboard : {false, true}) {
        SCOPED_TRACE(selectToClipboard ? "selectToClipboard on" : "selectToClipboard off");
        // The user's last selection, in another program.
        std::unique_ptr<QProcess> selecting(startTool(
            QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary")},
            "the user's selection"));
        ASSERT_TRUE(waitFor(
            [] { return selectionText(QStringLiteral("primary")) == "the user's selection"; },
            10000));
        const std::unique_ptr<GtkEntry> xterm = GtkEntry::likeXTerm(selectToClipboard);
        ASSERT_TRUE(xterm->waitUntilReady());
        ASSERT_TRUE(app->openStatusMenu());
        // Down past the application item, "Open Clip Manager", "Clip Sets",
        // "Clip 0 Actions" and row 0 to row 1, and choose it.
        keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
              QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
              QStringLiteral("Return")});
        EXPECT_TRUE(waitFor([&] { return xterm->text() == clipText(1); }, 10000))
            << xterm->text().toStdString();
        EXPECT_EQ(xterm->keys(), QStringList{QStringLiteral("Insert shift")});
        EXPECT_TRUE(waitFor(
            [] { return selectionText(QStringLiteral("primary")) == "the user's selection"; },
            5000))
            << selectionText(QStringLiteral("primary")).constData();
        EXPECT_TRUE(waitFor(
            [] { return selectionText(QStringLiteral("clipboard")) == clipText(0).toUtf8(); },
            5000))
            << selectionText(QStringLiteral("clipboard")).constData();
        selecting->kill();
        selecting->waitForFinished(2000);
    }
    EXPECT_TRUE(app->terminate());
    // The README says what happened.
    QFile readme(QStringLiteral(TESSARINE_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("so the paste works whatever the setting")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("clip 0 is back on the clipboard half a second later")));
    EXPECT_FALSE(text.contains(QStringLiteral("leaves the clip on the clipboard")));
}

// With text in the filter, every key and chord a keyboard user moves with
// (Home, End, Page Up/Down and the arrows, alone and with Ctrl, Shift, Alt
// and Super): the program lives through each, and its History is still
// there to paste.
TEST_F(ClipMenusAcceptance, NoMovingKeyTypedIntoTheFilterEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(openTrayMenuOverEntry(-1, 20));
    const QStringList keyNames{QStringLiteral("Home"),  QStringLiteral("End"),
                               QStringLiteral("Prior"), QStringLiteral("Next"),
                               QStringLiteral("Left"),  QStringLiteral("Right"),
                               QStringLiteral("Up"),    QStringLiteral("Down")};
    const QStringList chords{QString(),
                             QStringLiteral("ctrl+"),
                             QStringLiteral("shift+"),
                             QStringLiteral("alt+"),
                             QStringLiteral("super+"),
                             QStringLiteral("ctrl+shift+")};
    const auto menuShown = [&] { return !X11Probe::visibleWindowsOf(app->pid()).isEmpty(); };
    for (const QString& key : keyNames) {
        for (const QString& chord : chords) {
            if (!menuShown())
                ASSERT_TRUE(app->openStatusMenu()) << QString(chord + key).toStdString();
            type(QStringLiteral("A"));
            keys({chord + key});
            waitFor([] { return false; }, 100);
            ASSERT_TRUE(app->isRunning()) << "ended by " << QString(chord + key).toStdString();
        }
    }
    // History is whole: its newest clip is pasted from a menu opened afresh.
    keys({QStringLiteral("Escape")});
    waitFor([&] { return !menuShown(); }, 1500);
    if (menuShown()) {
        keys({QStringLiteral("Escape")});
        waitFor([&] { return !menuShown(); }, 1500);
    }
    ASSERT_TRUE(app->openStatusMenu());
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return entry->text() == clipText(0); }, 10000))
        << entry->text().toStdString();
    EXPECT_TRUE(app->terminate());
}

} // namespace
