#include "app/tray/TrayController.h"
#include "app/windows/ClipManagerWindows.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardProgram.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <QElapsedTimer>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class ApplicationShellHotKeyTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        windows.openClipSetMenu = [this](bool copyMenu, std::function<void()> onClosed) {
            windowCalls << (copyMenu ? QStringLiteral("copy menu") : QStringLiteral("paste menu"));
            m_menuClosed = std::move(onClosed);
        };
        windows.closeClipSetMenu = [this] { windowCalls << QStringLiteral("close menu"); };
    }
    void setsFavoritesAB()
    {
        addClipSet(QStringLiteral("A"));
        addClipSet(QStringLiteral("B"));
    }

    std::function<void()> m_menuClosed;
};

TEST_F(ApplicationShellHotKeyTest, CopyToASetCountsTheSetsAfterHistory)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    const struct {
        int number;
        QString target;
    } cases[] = {{1, QStringLiteral("Favorites")},
                 {2, QStringLiteral("A")},
                 {3, QStringLiteral("B")},
                 {4, QString()}};
    for (const auto& c : cases) {
        keys.clear();
        clipboard->setCopyTarget(ClipSetName::History);
        shell->copyToClipSet(c.number);
        if (c.target.isEmpty()) {
            EXPECT_EQ(clipboard->copyTarget(), "History");
            spin(50);
            EXPECT_TRUE(keys.sent().isEmpty());
            continue;
        }
        EXPECT_EQ(clipboard->copyTarget(), c.target);
        ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("copy")); }, 2000));
        // The copy the Ctrl+C makes goes to the set; then History is the
        // target again.
        const QString text = QStringLiteral("into ") + c.target;
        systemClipboard.simulateCopyText(text);
        ASSERT_TRUE(waitFor([&] { return clipboard->copyTarget() == "History"; }, 2000));
        EXPECT_EQ(textsOf(c.target).value(0), text);
    }
}

TEST_F(ApplicationShellHotKeyTest, AfterACopyToASetTheChosenTargetComesBack)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    clipboard->setCopyTarget(QStringLiteral("B"));
    // The copy its Ctrl+C makes comes once that key has gone out.
    const auto copySent = [&](int copies) {
        return waitFor([&] { return keys.sent().count(QStringLiteral("copy")) == copies; }, 2000);
    };
    shell->copyToClipSet(2);
    EXPECT_EQ(clipboard->copyTarget(), "A");
    ASSERT_TRUE(copySent(1));
    ASSERT_TRUE(copy(QStringLiteral("into A")));
    EXPECT_EQ(clipboard->copyTarget(), "B");

    shell->copyTextAction(QStringLiteral("Favorites"));
    EXPECT_EQ(clipboard->copyTarget(), "Favorites");
    ASSERT_TRUE(copySent(2));
    ASSERT_TRUE(copy(QStringLiteral("into Favorites")));
    EXPECT_EQ(clipboard->copyTarget(), "B");
    EXPECT_EQ(textsOf(QStringLiteral("A")).value(0), QStringLiteral("into A"));
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")).value(0), QStringLiteral("into Favorites"));

    // Two in quick succession, and no copy comes (nothing was selected):
    // the chosen target comes back after both.
    shell->copyToClipSet(2);
    shell->copyTextAction(QStringLiteral("Favorites"));
    EXPECT_EQ(clipboard->copyTarget(), "Favorites");
    ASSERT_TRUE(waitFor([&] { return clipboard->copyTarget() != "Favorites"; }, 8000));
    EXPECT_EQ(clipboard->copyTarget(), "B");
    spin(700);
    EXPECT_EQ(clipboard->copyTarget(), "B");
    EXPECT_EQ(clipboard->chosenCopyTarget(), "B");
}

// The copy a copy-to-set's Ctrl+C makes goes to the set however late it
// comes (a busy machine takes seconds); the copy after it goes to the
// chosen target again.
TEST_F(ApplicationShellHotKeyTest, ALateCopyOfACopyToASetStillGoesToTheSet)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    shell->copyToClipSet(2);
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("copy")); }, 2000));
    spin(1500);
    systemClipboard.simulateCopyText(QStringLiteral("late selection"));
    ASSERT_TRUE(waitFor([&] { return clipboard->copyTarget() == "History"; }, 2000));
    EXPECT_EQ(textsOf(QStringLiteral("A")), QStringList{QStringLiteral("late selection")});
    systemClipboard.simulateCopyText(QStringLiteral("next copy"));
    ASSERT_TRUE(
        waitFor([&] { return textsOf(QStringLiteral("History")).value(0) == "next copy"; }, 2000))
        << textsOf(QStringLiteral("History")).join(u'|').toStdString();
    EXPECT_EQ(textsOf(QStringLiteral("A")), QStringList{QStringLiteral("late selection")});
}

// The same set's hot key again a moment after its first copy came: the wait
// of the first, still running, does not cut short the wait for the second
// copy, which would then land in History.
TEST_F(ApplicationShellHotKeyTest, ASecondCopyToTheSameSetIsWaitedForAsLongAsTheFirst)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    const auto copiesSent = [&] { return keys.sent().count(QStringLiteral("copy")); };
    shell->copyToClipSet(2);
    ASSERT_TRUE(waitFor([&] { return copiesSent() == 1; }, 2000));
    systemClipboard.simulateCopyText(QStringLiteral("first selection"));
    ASSERT_TRUE(waitFor([&] { return clipboard->copyTarget() == "History"; }, 2000));
    spin(2000);
    shell->copyToClipSet(2);
    ASSERT_TRUE(waitFor([&] { return copiesSent() == 2; }, 2000));
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(waitFor([&] { return clipboard->copyTarget() != "A"; }, 10000));
    EXPECT_GE(waited.elapsed(), qint64(ApplicationShell::kCopyTargetResetDelay * 1000) - 500);
    EXPECT_EQ(clipboard->copyTarget(), "History");
}

// Two programs, as the clipboard tells them: windows of their own
// connections to the display, in processes of their own.
const ClipboardProgram kEditor{101, 0x200000, 0x200007};
const ClipboardProgram kBrowser{102, 0x400000, 0x40000c};

// Two copy-to-sets, the second's hot key pressed before the first's copy
// has come (a busy machine): each set takes the copy its own Ctrl+C made,
// from the program that key went to, or, both into one program, in the
// order of the keys. The second's program may be the quicker.
TEST_F(ApplicationShellHotKeyTest, EachCopyToASetTakesTheCopyItsOwnCtrlCMade)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    struct Copy {
        ClipboardProgram by;
        QString set;
    };
    const struct {
        const char* what;
        ClipboardProgram second; // where B's Ctrl+C goes; A's goes to the editor
        QList<Copy> copies;      // in the order they come
    } cases[] = {
        {"two programs", kBrowser, {{kEditor, "A"}, {kBrowser, "B"}}},
        {"two programs, the second quicker", kBrowser, {{kBrowser, "B"}, {kEditor, "A"}}},
        {"one program", kEditor, {{kEditor, "A"}, {kEditor, "B"}}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        keys.clear();
        const auto copiesSent = [&] { return keys.sent().count(QStringLiteral("copy")); };
        systemClipboard.setProgramWithKeyboard(kEditor);
        shell->copyToClipSet(2); // A
        ASSERT_TRUE(waitFor([&] { return copiesSent() == 1; }, 2000));
        systemClipboard.setProgramWithKeyboard(c.second);
        shell->copyToClipSet(3); // B
        ASSERT_TRUE(waitFor([&] { return copiesSent() == 2; }, 2000));
        for (const Copy& copy : c.copies) {
            const QString text = QStringLiteral("for %1, %2").arg(copy.set).arg(run);
            systemClipboard.simulateCopyText(text, copy.by);
            ASSERT_TRUE(
                waitFor([&] { return textsOf(QStringLiteral("History")).value(0) == text; }, 2000));
        }
        for (const char* set : {"A", "B"}) {
            EXPECT_EQ(textsOf(QString::fromLatin1(set)).value(0).toStdString(),
                      QStringLiteral("for %1, %2").arg(QLatin1String(set)).arg(run).toStdString())
                << "in " << set;
        }
        EXPECT_EQ(clipboard->copyTarget().toStdString(), "History");
    }
    EXPECT_EQ(textsOf(QStringLiteral("A")).size(), run);
    EXPECT_EQ(textsOf(QStringLiteral("B")).size(), run);
}

// A Ctrl+C that copied nothing yet (nothing was selected, or the program is
// slow): a copy the user makes in another program meanwhile is no answer to
// that key, nor is one made before the key went out. Both go where copies
// go; the set still takes its program's copy.
TEST_F(ApplicationShellHotKeyTest, ACopyMadeElsewhereAfterAnEmptyCtrlCGoesWhereCopiesGo)
{
    setsFavoritesAB();
    createShell();
    clipboard->startWatching();
    for (const QString& chosen : {QStringLiteral("History"), QStringLiteral("B")}) {
        SCOPED_TRACE(chosen.toStdString());
        keys.clear();
        const qsizetype inA = textsOf(QStringLiteral("A")).size();
        clipboard->setCopyTarget(chosen);
        systemClipboard.setProgramWithKeyboard(kEditor);
        shell->copyToClipSet(2);
        // Copied by the program with the keyboard before the Ctrl+C went
        // out (the user was still letting go of the hot key).
        ASSERT_TRUE(copy(QStringLiteral("before the key, to ") + chosen));
        ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("copy")); }, 2000));
        const QString elsewhere = QStringLiteral("elsewhere, to ") + chosen;
        systemClipboard.simulateCopyText(elsewhere, kBrowser);
        ASSERT_TRUE(waitFor([&] { return textsOf(chosen).value(0) == elsewhere; }, 2000))
            << textsOf(chosen).join(u'|').toStdString();
        EXPECT_EQ(textsOf(QStringLiteral("A")).size(), inA)
            << textsOf(QStringLiteral("A")).join(u'|').toStdString();
        // The set still waits for the editor's copy, and takes it.
        EXPECT_EQ(clipboard->copyTarget().toStdString(), "A");
        const QString editors = QStringLiteral("the editor's, with ") + chosen;
        systemClipboard.simulateCopyText(editors, kEditor);
        ASSERT_TRUE(waitFor([&] { return textsOf(QStringLiteral("A")).value(0) == editors; }, 2000))
            << textsOf(QStringLiteral("A")).join(u'|').toStdString();
        EXPECT_EQ(clipboard->copyTarget(), chosen);
    }
    EXPECT_EQ(textsOf(QStringLiteral("A")).size(), 2);
}

TEST_F(ApplicationShellHotKeyTest, AFullSetShowsTheLimitAlertAndCopiesNothing)
{
    setsFavoritesAB();
    settings->setInteger(DefaultsKey::ClipsLimit, 2);
    addTextClip(QStringLiteral("A"), QStringLiteral("one"));
    addTextClip(QStringLiteral("A"), QStringLiteral("two"));
    createShell();
    shell->copyToClipSet(2);
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }, 2000));
    EXPECT_EQ(alerts.requests.first().messageText, "Tessarine");
    EXPECT_EQ(alerts.requests.first().informativeText,
              "Increasing clips limit required more Memory for app to work smoothly.");
    EXPECT_TRUE(keys.sent().isEmpty());
    EXPECT_EQ(clipboard->copyTarget(), "History");
    settings->setInteger(DefaultsKey::ClipsLimit, 0);
    shell->copyToClipSet(2);
    EXPECT_EQ(clipboard->copyTarget(), "A");
}

TEST_F(ApplicationShellHotKeyTest, ChoosingTheCopyTargetTellsTheUser)
{
    setsFavoritesAB();
    createShell();
    const QString ok = QString(26, ' ') + "OK" + QString(26, ' ');

    ASSERT_TRUE(hotKeys.identifiers().isEmpty());
    shell->selectCopyTargetClipSet(2);
    EXPECT_EQ(clipboard->copyTarget(), "A");
    EXPECT_TRUE(store->isFirstCopy());
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].buttons, QStringList({ok}));
    EXPECT_EQ(alerts.requests[0].informativeText,
              "Each, 'Copy', now saves to Clip Set 2 instead of History\n\nWhen ready, switch "
              "back to Clip History using control option command 0");

    // The same set again: nothing.
    shell->selectCopyTargetClipSet(2);
    EXPECT_EQ(alerts.requests.size(), 1);

    store->setFirstCopy(false);
    shell->selectCopyTargetClipSet(0);
    EXPECT_EQ(clipboard->copyTarget(), "History");
    EXPECT_FALSE(store->isFirstCopy());
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests[1].messageText, "Each, 'Copy', now saves to \nClip Set \"History\"");
    EXPECT_TRUE(alerts.requests[1].informativeText.isEmpty());

    // A set that does not exist: the offer to open the clip manager.
    alerts.queueAnswer(1);
    shell->selectCopyTargetClipSet(5);
    EXPECT_EQ(
        alerts.requests[2].messageText,
        "Clip Set 5 has not been created yet\n\nOpening Clip Manager to create new Clip Sets");
    EXPECT_TRUE(shell->trayController()->clipManagerWindows().isEmpty());
    alerts.queueAnswer(0);
    shell->selectCopyTargetClipSet(5);
    EXPECT_EQ(shell->trayController()->clipManagerWindows().clipManagers().size(), 1);
    EXPECT_EQ(clipboard->copyTarget(), "History");
    shell->trayController()->closeAllClipManagers();
}

TEST_F(ApplicationShellHotKeyTest, ClearingHistoryAsksFirst)
{
    addTextClip(ClipSetName::History, QStringLiteral("one"));
    createShell();
    alerts.queueAnswer(1, true); // Cancel, with "Don't show again"
    shell->clearAllHistoryClips();
    EXPECT_EQ(textsOf(ClipSetName::History).size(), 1);
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::SCHistoryFTOnly));
    EXPECT_EQ(alerts.requests.last().buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(alerts.requests.last().suppressionKey, "SCHistoryFTOnly");
    EXPECT_EQ(alerts.requests.last().messageText, "Warning");
    EXPECT_EQ(alerts.requests.last().informativeText,
              "This will delete all History Clips.\n\nDo you want to proceed?\n");
    EXPECT_EQ(alerts.requests.last().style, AlertStyle::Warning);

    // From then on the plain confirmation asks; Cancel keeps the clips.
    alerts.queueAnswer(1);
    shell->clearAllHistoryClips();
    EXPECT_EQ(alerts.requests.last().buttons, QStringList({"Ok", "Cancel"}));
    EXPECT_EQ(alerts.requests.last().messageText, "Warning");
    EXPECT_EQ(alerts.requests.last().informativeText,
              "This will delete all History Clips.\n\nDo you want to proceed?\n");
    EXPECT_EQ(textsOf(ClipSetName::History).size(), 1);
    alerts.queueAnswer(0);
    shell->clearAllHistoryClips();
    EXPECT_TRUE(textsOf(ClipSetName::History).isEmpty());
}

TEST_F(ApplicationShellHotKeyTest, TheHistoryKeyIsReArmedWhenItsMenuCloses)
{
    addTextClip(ClipSetName::History, QStringLiteral("one"));
    settings->setBool(DefaultsKey::ShowTextClip, true);
    launch();
    settings->setBool(DefaultsKey::MenuLocation, true);
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(shell->openedMenuType(), 1);
    EXPECT_FALSE(hotKeys.isRegistered(QStringLiteral("TessarineOpenMenuLocKey")));
    ASSERT_TRUE(shell->trayController()->trayClipMenu()->isVisible());
    shell->trayController()->trayClipMenu()->hide();
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(shell->openedMenuType(), 0);

    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarineOpenArchMenuLocKey")));
    EXPECT_TRUE(shell->trayController()->favoritesMenu()->isVisible());
    EXPECT_EQ(shell->openedMenuType(), 2);
    shell->trayController()->favoritesMenu()->hide();
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarineOpenArchMenuLocKey")));
}

// Popped where the tray icon shows its menu ("MenuLocation" off, as it is
// at first), each key still shows its own menu.
TEST_F(ApplicationShellHotKeyTest, TheFavoritesKeyShowsTheFavoritesMenuUnderTheIconToo)
{
    addTextClip(ClipSetName::History, QStringLiteral("one"));
    addTextClip(ClipSetName::Favorites, QStringLiteral("kept"));
    settings->setBool(DefaultsKey::ShowTextClip, true);
    launch();
    ASSERT_FALSE(settings->boolForKey(DefaultsKey::MenuLocation));
    TrayController* tray = shell->trayController();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarineOpenArchMenuLocKey")));
    EXPECT_TRUE(tray->favoritesMenu()->isVisible());
    EXPECT_FALSE(tray->trayClipMenu()->isVisible());
    EXPECT_EQ(shell->openedMenuType(), 2);
    tray->favoritesMenu()->hide();
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarineOpenArchMenuLocKey")));

    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_TRUE(tray->trayClipMenu()->isVisible());
    EXPECT_FALSE(tray->favoritesMenu()->isVisible());
    tray->trayClipMenu()->hide();
}

TEST_F(ApplicationShellHotKeyTest, AMenuThatCouldNotOpenLeavesItsKeyArmed)
{
    launch();
    // The main menu is still empty: the click asks for a rebuild instead.
    shell->trayController()->trayClipMenu()->clear();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(shell->openedMenuType(), 0);
}

TEST_F(ApplicationShellHotKeyTest, DoubleCommandVOpensThePasteMenuASingleOnePastes)
{
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::ShowCMDVVMenu, true);
    launch();
    ASSERT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarinePasteHotKey")));
    keys.clear();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarinePasteHotKey")));
    spin(200);
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarinePasteHotKey")));
    EXPECT_EQ(windowCalls, QStringList({"paste menu"}));
    spin(700);
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));
    m_menuClosed();

    windowCalls.clear();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("TessarinePasteHotKey")));
    EXPECT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(windowCalls.isEmpty());
}

// A second press within half a second opens the menu and sends nothing; a
// single press reaches the application as the plain keystroke half a second
// later, and so does the next one.
TEST_F(ApplicationShellHotKeyTest, DoublePressesOfTheCopyAndPasteKeys)
{
    const struct {
        const char* setting;
        const char* identifier;
        const char* keystroke;
        const char* menu;
    } groups[] = {{"ShowCMDCCMenu", "CopyHOTKEY", "copy", "copy menu"},
                  {"ShowCMDVVMenu", "TessarinePasteHotKey", "paste", "paste menu"}};
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    for (const auto& group : groups)
        settings->setBool(QString::fromLatin1(group.setting), true);
    launch();
    ASSERT_TRUE(copy(QStringLiteral("selected words")));
    for (const auto& group : groups) {
        const QString id = QString::fromLatin1(group.identifier);
        const QString keystroke = QString::fromLatin1(group.keystroke);
        keys.clear();
        windowCalls.clear();
        ASSERT_TRUE(hotKeys.press(id)) << group.identifier;
        spin(150);
        ASSERT_TRUE(hotKeys.press(id)) << group.identifier;
        EXPECT_EQ(windowCalls, QStringList{QString::fromLatin1(group.menu)});
        spin(700);
        EXPECT_FALSE(keys.sent().contains(keystroke)) << group.identifier;
        m_menuClosed();

        keys.clear();
        windowCalls.clear();
        ASSERT_TRUE(hotKeys.press(id));
        // Our own keystroke gives the key up for a moment; it is back after it.
        ASSERT_TRUE(waitFor([&] { return keys.sent().contains(keystroke); }, 2000));
        ASSERT_TRUE(waitFor([&] { return hotKeys.isRegistered(id); }, 2000));
        ASSERT_TRUE(hotKeys.press(id));
        ASSERT_TRUE(waitFor([&] { return keys.sent().count(keystroke) == 2; }, 2000))
            << group.identifier << " " << keys.sent().join(' ').toStdString();
        EXPECT_TRUE(windowCalls.isEmpty()) << group.identifier;
    }
}

TEST_F(ApplicationShellHotKeyTest, ThePopUpMenusDisarmTheirGroupUntilTheyClose)
{
    launch();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("CtrlShiftVHotKey")));
    EXPECT_EQ(windowCalls, QStringList({"paste menu"}));
    EXPECT_FALSE(hotKeys.isRegistered(QStringLiteral("CtrlShiftVHotKey")));
    m_menuClosed();
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("CtrlShiftVHotKey")));

    // The copy menu wants text on the clipboard.
    windowCalls.clear();
    ASSERT_TRUE(hotKeys.press(QStringLiteral("CtrlShiftCHotKey")));
    EXPECT_TRUE(windowCalls.isEmpty());
    ASSERT_TRUE(copy(QStringLiteral("selected words")));
    ASSERT_TRUE(hotKeys.press(QStringLiteral("CtrlShiftCHotKey")));
    EXPECT_EQ(windowCalls, QStringList({"copy menu"}));
    // Its key while it is open closes it and arms the group again.
    shell->openTextSelectionClipSetMenu();
    EXPECT_EQ(windowCalls, QStringList({"copy menu", "close menu"}));
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("CtrlShiftCHotKey")));
}

TEST_F(ApplicationShellHotKeyTest, TheAppendKeyMakesTheNextCopyExtendTheNewestClip)
{
    createShell();
    shell->copyHotKey();
    EXPECT_TRUE(clipboard->appendsNextCopy());
    EXPECT_EQ(keys.sent(), QStringList({"copy"}));
}

} // namespace
