// The application as a new user meets it: started for real under Xvfb with a
// window manager and a tray host, copies made with xclip, keys typed with
// xdotool into a real GTK text entry.

#include "ClipManagerDriving.h"
#include "ClipboardOwner.h"
#include "KeyboardTakeover.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class ShellAcceptanceTest : public ProgramTest {
protected:
    // A returning user who also keeps links.
    static QVariantMap returningUser()
    {
        QVariantMap settings = ProgramTest::returningUser();
        settings.insert(DefaultsKey::ShowURLClip, true);
        return settings;
    }
};

TEST_F(ShellAcceptanceTest, TheFirstRunWritesTheDefaultsAndOpensTheManual)
{
    TessarineProcess app;
    launch(app);
    ASSERT_TRUE(waitFor(
        [] { return Settings(Settings::standardFilePath()).boolForKey(MiscKey::IsDefaultKeysSet); },
        10000));
    Settings written(Settings::standardFilePath());
    EXPECT_EQ(written.integerForKey(DefaultsKey::ClipsLimit), 50);
    EXPECT_TRUE(written.contains(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_TRUE(waitFor(
        [] {
            return TestSession::instance()
                .openedRequests()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("tessarine-for-mac-manual"));
        },
        5000));
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(app.exitCode(), 0);

    // The second run opens no page.
    TestSession::instance().clearOpenedRequests();
    TessarineProcess again;
    launch(again);
    EXPECT_TRUE(again.terminate());
    EXPECT_TRUE(TestSession::instance().openedRequests().isEmpty());
}

// The programs the program starts get the environment the user started it
// in: the variables it sets for its own toolkit (the X11 platform, the
// accessibility bridge joined from the start) were passed on to every one,
// the browser opened through xdg-open on the first run among them.
TEST_F(ShellAcceptanceTest, TheProgramsItStartsGetTheUsersEnvironment)
{
    // An xdg-open ahead of the session's, which writes its environment down.
    const QString folder = TestSession::instance().root() + QStringLiteral("/opener-with-env");
    const QString written = folder + QStringLiteral("/environment");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile opener(folder + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nenv > \"$0.tmp\" && mv \"$0.tmp\" \"" + written.toUtf8() + "\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The user's environment: no platform chosen, no accessibility switch,
    // a variable of the user's own.
    const QByteArray path = qgetenv("PATH");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("PATH", folder.toUtf8() + ':' + path);
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qputenv("TESSARINE_TEST_USERS_OWN", "kept");
    TessarineProcess app;
    launch(app);
    qputenv("PATH", path);
    qputenv("QT_QPA_PLATFORM", platform);
    qunsetenv("TESSARINE_TEST_USERS_OWN");

    ASSERT_TRUE(waitFor([&] { return QFile::exists(written); }, 20000))
        << "the first run opened no page";
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList environment = QString::fromUtf8(file.readAll()).split(u'\n');
    EXPECT_TRUE(environment.contains(QStringLiteral("TESSARINE_TEST_USERS_OWN=kept")));
    EXPECT_EQ(environment
                  .filter(QRegularExpression(
                      QStringLiteral("^QT_(QPA_PLATFORM|LINUX_ACCESSIBILITY_ALWAYS_ON)=")))
                  .join(u' ')
                  .toStdString(),
              "");
    EXPECT_TRUE(app.terminate());
}

// A settings file prepared before the first start, as the README's line
// or an administrator writes it, and clips already in the store: the first
// run keeps those values, so History keeps its clips and the limit stays.
TEST_F(ShellAcceptanceTest, TheFirstRunKeepsTheValuesOfAPreparedSettingsFile)
{
    writeSettings({{QString(DefaultsKey::SaveClips), true},
                   {QString(DefaultsKey::ClipsLimit), qint64(500)},
                   {QString(DefaultsKey::CopySound), false}});
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("kept from before"), ClipSetName::History));
    });
    ASSERT_EQ(historyTexts(), QStringList{QStringLiteral("kept from before")});

    TessarineProcess app;
    launch(app);
    ASSERT_TRUE(waitFor(
        [] { return Settings(Settings::standardFilePath()).boolForKey(MiscKey::IsDefaultKeysSet); },
        10000));
    // It is a first run all the same: the manual opens.
    EXPECT_TRUE(waitFor(
        [] {
            return TestSession::instance()
                .openedRequests()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("tessarine-for-mac-manual"));
        },
        5000));
    EXPECT_TRUE(app.terminate());

    const Settings written(Settings::standardFilePath());
    EXPECT_TRUE(written.boolForKey(DefaultsKey::SaveClips));
    EXPECT_EQ(written.integerForKey(DefaultsKey::ClipsLimit), 500);
    EXPECT_FALSE(written.boolForKey(DefaultsKey::CopySound));
    // The keys it lacked have their first values.
    EXPECT_EQ(written.integerForKey(DefaultsKey::ClipSetLimit), 50);
    EXPECT_EQ(written.integerForKey(DefaultsKey::ClipsMaxWidth), 290);
    EXPECT_TRUE(written.contains(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("kept from before")});
}

TEST_F(ShellAcceptanceTest, ASecondLaunchIsRefusedAndTheFirstRunsOn)
{
    TessarineProcess first;
    launch(first);
    TessarineProcess second;
    ASSERT_TRUE(second.start());
    const QVector<X11Probe::Window> alert = second.waitForWindow();
    ASSERT_FALSE(alert.isEmpty()) << "the second copy showed no alert";
    EXPECT_TRUE(X11Probe::trayIconsOf(second.pid()).isEmpty());
    ASSERT_TRUE(second.answerAlertUntilEnd(alert.first()));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(first.isRunning());
    EXPECT_FALSE(X11Probe::trayIconsOf(first.pid()).isEmpty());
    EXPECT_TRUE(first.terminate());
}

TEST_F(ShellAcceptanceTest, ACopyReachesTheStoreAndTheStatusMenu)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());

    {
        ClipboardOwner alpha(QStringLiteral("alpha from xclip"));
        ASSERT_TRUE(alpha.owned());
        ASSERT_TRUE(waitFor([] { return historyTexts().contains("alpha from xclip"); }, 10000))
            << historyTexts().join(QLatin1Char('|')).toStdString();
    }
    ClipboardOwner beta(QStringLiteral("beta from xclip"));
    ASSERT_TRUE(beta.owned());
    ASSERT_TRUE(waitFor(
        [] {
            const QStringList texts = historyTexts();
            return texts.size() >= 2 && texts[0] == "beta from xclip" &&
                   texts[1] == "alpha from xclip";
        },
        10000))
        << historyTexts().join(QLatin1Char('|')).toStdString();

    // Row 1 of the status menu is the older copy: choosing it pastes it. The
    // arrow keys stop at the application item, "Open Clip Manager", "Clip
    // Sets", "Clip 0 Actions" (row 0's actions), row 0 and row 1.
    ASSERT_TRUE(app.openStatusMenu());
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == "alpha from xclip"; }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, AnActionFromARowsContextMenuClosesTheTrayMenu)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    for (const char* text : {"kept row", "moved row"}) {
        ClipboardOwner owner{QString::fromLatin1(text)};
        ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000)) << text;
    }
    // Row 0 highlighted with Super held opens its context menu; there "Move
    // To Clip Set" is the fifth item and "Favorites" the first set.
    // Each menu is in front before the keys meant for it go out.
    const auto keysIntoANewMenu = [&](const QStringList& opening) {
        const qsizetype before = X11Probe::visibleWindowsOf(app.pid()).size();
        for (const QString& key : opening)
            xdotool(key.split(QLatin1Char(' ')));
        return waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() > before; },
                       10000);
    };
    ASSERT_TRUE(app.openStatusMenu());
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(keysIntoANewMenu({QStringLiteral("keydown super"), QStringLiteral("key Down"),
                                  QStringLiteral("keyup super")}))
        << "the row's context menu did not open";
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(keysIntoANewMenu({QStringLiteral("key Right")})) << "the clip sets did not open";
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([] { return !historyTexts().contains("moved row"); }, 10000))
        << historyTexts().join(QLatin1Char('|')).toStdString();
    // The chosen action ends every menu, the tray menu with its stale rows
    // among them, and a click on the icon opens it anew.
    EXPECT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 3000))
        << X11Probe::visibleWindowsOf(app.pid()).size() << " windows left open";
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(app.openStatusMenu()) << "round " << round;
        bool closed = false;
        for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            closed = waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 2000);
        }
        EXPECT_TRUE(closed) << "round " << round;
    }
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, TextCopiedOnlyAsRichTextBecomesATextClip)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    // An RTF that LibreOffice wrote (Cyrillic, accents, CJK and emoji), and
    // LibreOffice's own plain-text export of it.
    const QString data = QStringLiteral(TESSARINE_RTF_TEST_DATA "/libreoffice/scripts");
    auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QString exported = QString::fromUtf8(contents(data + QStringLiteral(".txt")));
    exported.remove(QChar(0xFEFF));
    ASSERT_FALSE(exported.isEmpty());
    struct Copy {
        QString target;
        QByteArray bytes;
        QString type;
        QString text;
    };
    const Copy copies[] = {
        {QStringLiteral("text/rtf"), contents(data + QStringLiteral(".rtf")),
         QString(ClipboardType::RTF), exported},
        {QStringLiteral("text/html"), "<p>Only <b>HTML</b> &amp; nothing else</p>",
         QString(ClipboardType::HTML), QStringLiteral("Only HTML & nothing else")},
    };
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.target.toStdString());
        ClipboardOwner owner(copy.bytes, copy.target);
        ASSERT_TRUE(owner.owned());
        QList<HistoryClip> clips;
        ASSERT_TRUE(waitFor(
            [&] {
                clips = historyClips();
                return !clips.isEmpty() && clips.first().types.contains(copy.type);
            },
            10000))
            << "the copy was not stored";
        EXPECT_EQ(clips.first().category.toStdString(), "Text");
        EXPECT_EQ(clips.first().clipText.toStdString(), copy.text.toStdString());
        EXPECT_EQ(clips.first().types, QStringList{copy.type});
    }
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, SuperOnePastesClipOneIntoATextEntry)
{
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    {
        ClipboardOwner one(QStringLiteral("number one"));
        ASSERT_TRUE(waitFor([] { return historyTexts().contains("number one"); }, 10000));
    }
    ClipboardOwner two(QStringLiteral("number two"));
    ASSERT_TRUE(waitFor(
        [] {
            const QStringList texts = historyTexts();
            return texts.size() >= 2 && texts[0] == "number two";
        },
        10000));
    xdotool({QStringLiteral("key"), QStringLiteral("super+1")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == "number one"; }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(app.terminate());
}

// The first numbered paste of a run, typed as a person types it: Super held
// down, 1 pressed and let go a moment later, then Super let go; the copies
// made in the text entry's own window, which is clicked before the keys.
// On the very first run (the manual is asked for then), on a later start,
// and on a start while Super is down already (held through the start, or
// left down on the XTEST keyboard by an earlier program): its press is
// never seen, and its press for the paste is no new press for the server.
// A second paste follows each first one.
TEST_F(ShellAcceptanceTest, TheFirstHeldSuperOneOfARunPastesClipOne)
{
    const auto holdSuperAndTypeOne = [] {
        xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
        waitFor([] { return false; }, 300);
        xdotool({QStringLiteral("key"), QStringLiteral("1")});
        waitFor([] { return false; }, 300);
        xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
    };
    struct Start {
        const char* name;
        bool firstRun;
        bool superDownAtStart;
        const char* older;
        const char* newer;
    };
    const Start starts[] = {
        {"first run", true, false, "first copy", "second copy"},
        {"later start", false, false, "third copy", "fourth copy"},
        {"start with Super down", false, true, "fifth copy", "sixth copy"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        if (start.superDownAtStart)
            xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
        TessarineProcess app;
        launch(app);
        GtkEntry entry;
        ASSERT_TRUE(entry.waitUntilReady());
        const QString older = QString::fromLatin1(start.older);
        for (const char* copy : {start.older, start.newer}) {
            const QString text = QString::fromLatin1(copy);
            ASSERT_TRUE(entry.copy({{QStringLiteral("text"), text}}));
            ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000)) << copy;
        }
        for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(entry.processId())) {
            const QPoint centre = window.geometry.center();
            xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        }
        ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));

        holdSuperAndTypeOne();
        EXPECT_TRUE(waitFor([&] { return entry.text() == older; }, 10000))
            << entry.text().toStdString();
        holdSuperAndTypeOne();
        EXPECT_TRUE(waitFor([&] { return entry.text() == older + older; }, 10000))
            << entry.text().toStdString();
        EXPECT_TRUE(app.terminate());
        if (start.firstRun) {
            EXPECT_TRUE(TestSession::instance()
                            .openedRequests()
                            .join(QLatin1Char('\n'))
                            .contains(QStringLiteral("tessarine-for-mac-manual")));
            // The next starts are a returning user's, who keeps clips.
            writeSettings({{QString(DefaultsKey::SaveClips), true}});
        }
    }
}

TEST_F(ShellAcceptanceTest, SuperHPopsTheHistoryMenuAgainAndAgain)
{
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    for (int round = 0; round < 2; ++round) {
        xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
        ASSERT_TRUE(
            waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000))
            << "round " << round;
        // A menu that has just been mapped may not hold the keyboard yet: the
        // Escape is typed again until it closes.
        bool closed = false;
        for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            closed = waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 2000);
        }
        ASSERT_TRUE(closed) << "round " << round;
    }
    EXPECT_TRUE(app.terminate());
}

// Another program takes the keyboard for half a second right after Super+H
// (as a window manager that acts on a key may; on a busy machine the hot
// key's own grab was enough), so the History menu opens while the keyboard
// and the pointer are not to be had. The menu takes them as soon as the other
// lets go: what is typed then goes to its filter, not into the text entry
// behind it, and Escape or a click elsewhere closes it.
TEST_F(ShellAcceptanceTest, TheHistoryMenuTakesTheKeyboardOnceAnotherProgramLetsGo)
{
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    const auto menuShows = [&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); };
    const struct {
        const char* name;
        QStringList keysOrClick;
    } closings[] = {
        {"Escape", {QStringLiteral("key"), QStringLiteral("Escape")}},
        {"a click elsewhere",
         {QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("600"),
          QStringLiteral("click"), QStringLiteral("1")}},
    };
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        {
            // After the presses of Super and H.
            KeyboardTakeover other(2, 500);
            xdotool({QStringLiteral("key"), QStringLiteral("super+h")});
            if (!other.waitUntilDone(15000))
                qWarning("The other program did not get the keyboard before the menu");
        }
        ASSERT_TRUE(waitFor(menuShows, 10000));
        waitFor([] { return false; }, 300);
        xdotool({QStringLiteral("type"), QStringLiteral("k18")});
        xdotool(closing.keysOrClick);
        ASSERT_TRUE(waitFor([&] { return !menuShows(); }, 5000)) << "the menu stays open";
        waitFor([] { return false; }, 500);
        EXPECT_EQ(entry.text(), QString()) << entry.text().toStdString();
    }
    EXPECT_TRUE(app.terminate());
}

// A program slow to ask for what is pasted (its keys held up by a screen
// reader that starts, a busy machine) gets the clip chosen in the History
// menu, not the newest clip put back before it asked; the newest clip comes
// back once it has asked. Quitting while that is still awaited is a normal end.
TEST_F(ShellAcceptanceTest, AHistoryMenuPasteReachesAProgramThatAsksLate)
{
    // Super+H opens History.
    QVariantMap settings = returningUser();
    settings.insert(HotKeyID::TessarineOpenMenuLocKey,
                    KeyCombo::make(4, CarbonControlKey)->archived());
    writeSettings(settings);
    TessarineProcess app;
    launch(app);
    const std::unique_ptr<GtkEntry> entry = GtkEntry::pastingLate(4);
    ASSERT_TRUE(entry->waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry->processId()); }, 10000));
    for (const QString text : {QStringLiteral("older words"), QStringLiteral("newest words")}) {
        ASSERT_TRUE(entry->copy({{QStringLiteral("text"), text}}));
        ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == text; }, 10000));
    }
    const auto pasteOlderFromTheMenu = [&] {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+h")}));
        ASSERT_TRUE(
            waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000));
        waitFor([] { return false; }, 1000);
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                             QStringLiteral("60"), QStringLiteral("older")}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    };
    const auto clipboardText = [] {
        return runTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                 QStringLiteral("clipboard")})
            .out;
    };

    pasteOlderFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    waitFor([&] { return !entry->text().isEmpty(); }, 15000);
    EXPECT_EQ(entry->text(), QStringLiteral("older words")) << entry->text().toStdString();
    EXPECT_TRUE(waitFor([&] { return clipboardText() == "newest words"; }, 5000))
        << clipboardText().toStdString();

    ASSERT_TRUE(entry->clear());
    pasteOlderFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return entry->keys().contains(QStringLiteral("v ctrl")); }, 10000));
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, ATypedTriggerExpandsInATextEntry)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::TriggerClip, true);
    settings.insert(DefaultsKey::TrigrSpaceKey, true);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        ClipData record;
        record.clipDict =
            ClipDictionary{{QString(ClipboardType::String), QByteArray("Kind regards")}};
        record.date = QDateTime::currentDateTime();
        record.type = ClipSetName::History;
        record.category = ClipKind::Text;
        record.clipText = QStringLiteral("Kind regards");
        store.addClip(record);
        const std::vector<Clip> clips = store.fetchAllClips();
        ASSERT_EQ(clips.size(), 1u);
        store.updateClipTrigger(clips.front().id(), QStringLiteral("Greeting"),
                                QStringLiteral("kr"), true, false, false);
    });
    if (HasFatalFailure())
        return;
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    // Typing begins in the window the user switched to.
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
             QStringLiteral("kr ")});
    EXPECT_TRUE(waitFor([&] { return entry.text().startsWith("Kind regards"); }, 10000))
        << entry.text().toStdString();
    EXPECT_FALSE(entry.text().contains(QStringLiteral("kr")));
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, ClosingTheLastWindowLeavesTheProgramRunning)
{
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    // "Open Clip Manager" is the second item the arrow keys stop at.
    QVector<X11Probe::Window> windows;
    for (int attempt = 0; attempt < 3 && windows.isEmpty(); ++attempt) {
        ASSERT_TRUE(app.openStatusMenu());
        for (const char* key : {"Down", "Down", "Return"})
            xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        waitFor(
            [&] {
                windows = X11Probe::visibleWindowsOf(app.pid());
                return windows.size() == 1 && windows.first().geometry.width() >= 680;
            },
            10000);
    }
    ASSERT_EQ(windows.size(), 1) << "no clip manager window";
    for (int attempt = 0; attempt < 5 && !X11Probe::visibleWindowsOf(app.pid()).isEmpty();
         ++attempt) {
        xdotool({QStringLiteral("windowactivate"), QString::number(windows.first().id)});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 2000);
    }
    ASSERT_TRUE(X11Probe::visibleWindowsOf(app.pid()).isEmpty()) << "the window did not close";
    EXPECT_FALSE(waitFor([&] { return !app.isRunning(); }, 1500));
    EXPECT_FALSE(X11Probe::trayIconsOf(app.pid()).isEmpty());
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, AFileOfferedByAnotherProgramIsIgnored)
{
    writeSettings(returningUser());
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    // Only Tessarine's share helper may hand files over: gdbus is told no,
    // with one console line and no alert, even for an object that is no file.
    for (const char* object : {"'file:///etc/hostname'", "'not a file'"}) {
        const QByteArray before = app.errorOutput();
        const ToolResult emitted =
            runTool(QStringLiteral("gdbus"),
                    {"emit", "--session", "--object-path", "/com/corvalstone/Tessarine", "--signal",
                     "com.corvalstone.fileShared", object});
        ASSERT_EQ(emitted.exitCode, 0) << emitted.err.constData();
        EXPECT_TRUE(waitFor(
            [&] {
                return app.errorOutput()
                    .mid(before.size())
                    .contains("only Tessarine's share helpers may ask");
            },
            10000))
            << object;
    }
    EXPECT_FALSE(waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 1500));
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShellAcceptanceTest, TheAutostartEntryFollowsTheSetting)
{
    const QString entryFile = TestSession::instance().configHome() +
                              QStringLiteral("/autostart/com.corvalstone.Tessarine.desktop");
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::OpenAtLogin, true);
    writeSettings(settings);
    {
        TessarineProcess app;
        launch(app);
        EXPECT_TRUE(waitFor([&] { return QFile::exists(entryFile); }, 10000));
        EXPECT_TRUE(app.terminate());
    }
    writeSettings({{QString(DefaultsKey::OpenAtLogin), false}});
    {
        TessarineProcess app;
        launch(app);
        EXPECT_TRUE(waitFor([&] { return !QFile::exists(entryFile); }, 10000));
        EXPECT_TRUE(app.terminate());
    }
}

} // namespace
