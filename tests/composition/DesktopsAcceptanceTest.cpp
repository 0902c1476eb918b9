// The running program under other desktops than openbox with trayer: i3
// floats the clip browser strip, the note and the pinned clip where the
// program puts them instead of tiling them; fluxbox puts the strip at the
// right edge; the strip stands above a panel at the bottom (fluxbox's
// toolbar, i3's bar, a dock under openbox); the keys a window manager holds
// are named where they fail, on the console and once in an alert that takes
// the keyboard: i3's own Super+digit keys paste into no window of another
// workspace, fluxbox's paste, a hot key i3 holds is named at the start;
// under IceWM, which takes the Super key on its own, the hot keys that can't
// work are named, and with the key left free, typing reaches the window in
// front after a cancelled screen selection; and an Alt+click that a
// StatusNotifier tray host (a panel) passes on over D-Bus opens a note.

#include "AccessibleWidgets.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/platform/keyboard/GtkEntry.h"
#include "tests/platform/keyboard/GtkScript.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <csignal>

namespace {

// Windows whose name matches the pattern (xdotool's search).
QStringList windowsNamed(const QString& pattern)
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--name"), pattern});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Where the window's own area is on the screen.
QRect windowGeometry(const QString& window)
{
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window})
                              .out);
    QHash<QString, int> values;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// The window that has the X input focus, the keyboard; 0 when none.
uint keyboardFocus()
{
    bool ok = false;
    const uint id = QString::fromUtf8(
                        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).out)
                        .trimmed()
                        .toUInt(&ok);
    return ok ? id : 0;
}

// The text on the clipboard.
QString clipboardText()
{
    return QString::fromUtf8(
        runTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
            .out);
}

// The state letter of a process ("T" stopped, "S" sleeping...); 0 when it is
// gone.
char processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // After the command's name, in parentheses that may hold any character.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() ? 0 : line.at(close + 2);
}

QSize screenSize()
{
    const ToolResult root =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    const QStringList size = QString::fromUtf8(root.out).trimmed().split(QLatin1Char(' '));
    return size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
}

// The window of that name, once it has the size asked for (or after the
// time, with whatever it has then); none when no such window came.
std::optional<QRect> settledWindow(const QString& pattern, const QSize& size)
{
    std::optional<QRect> frame;
    waitFor(
        [&] {
            const QStringList found = windowsNamed(pattern);
            if (found.isEmpty())
                return false;
            frame = windowGeometry(found.first());
            return frame->size() == size;
        },
        10000);
    return frame;
}

// Windows whose WM_CLASS matches the pattern.
QStringList windowsOfClass(const QString& pattern)
{
    const ToolResult found = runTool(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), pattern});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The work area the window manager publishes for its first desktop; empty
// when it publishes none.
QRect workArea()
{
    const ToolResult root = runTool(QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QStringList values = QString::fromUtf8(root.out)
                                   .section(QLatin1Char('='), 1)
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (values.size() < 4)
        return {};
    return QRect(values.at(0).trimmed().toInt(), values.at(1).trimmed().toInt(),
                 values.at(2).trimmed().toInt(), values.at(3).trimmed().toInt());
}

QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

ClipData pictureClip(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
    record.date = QDateTime::currentDateTime();
    record.type = ClipSetName::History;
    record.category = ClipKind::Image;
    record.isSystemClip = true;
    return record;
}

ClipData textClip(const QString& text)
{
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
    record.date = QDateTime::currentDateTime();
    record.type = ClipSetName::History;
    record.category = ClipKind::Text;
    record.clipText = text;
    return record;
}

// The strip of the clip browser at the right edge: 100 wide boxes at the
// first zoom step, so 170 wide.
constexpr int kStripWidth = 170;

class DesktopsAcceptance : public ProgramTest {
protected:
    void TearDown() override
    {
        // The next test starts under openbox again.
        if (m_replaced)
            EXPECT_TRUE(TestSession::instance().replaceWindowManager({"openbox", "--sm-disable"}));
    }

    void useWindowManager(const std::vector<std::string>& command)
    {
        m_replaced = true;
        ASSERT_TRUE(TestSession::instance().replaceWindowManager(command));
    }

    // i3 with no bar and no key of its own, and what else is asked for.
    void useI3(const QString& more = QString())
    {
        const QString config =
            writeFile(TestSession::instance().root() + QStringLiteral("/i3/config"),
                      "# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\n" + more.toUtf8());
        useWindowManager({"i3", "-c", config.toStdString()});
    }

    // fluxbox as installed, its toolbar without a tray of its own (trayer is
    // the tray) and no wallpaper to set, with its stock keys' Super and a
    // digit (the tab of a window's group with that number). Its folder is
    // there before it starts: fluxbox puts its own init file in place of the
    // one it is given when it finds no folder.
    void useFluxbox()
    {
        const QString folder = TestSession::instance().home() + QStringLiteral("/.fluxbox");
        const QString overlay =
            writeFile(folder + QStringLiteral("/overlay"), "background: none\n");
        const QString keys =
            writeFile(folder + QStringLiteral("/keys"), "Mod4 1 :Tab 1\nMod4 2 :Tab 2\n");
        const QString init = writeFile(
            folder + QStringLiteral("/init"),
            QStringLiteral("session.configVersion: 13\n"
                           "session.styleOverlay: %1\n"
                           "session.keyFile: %2\n"
                           "session.screen0.toolbar.tools: workspacename, iconbar, clock\n")
                .arg(overlay, keys)
                .toUtf8());
        useWindowManager({"fluxbox", "-rc", init.toStdString()});
    }

    // IceWM with its stock keys (Super opens the start menu of its taskbar),
    // or with the Super key left to others (as the README says to), its
    // taskbar without a system tray (trayer is the tray).
    void useIceWm(bool superKeyFree = false)
    {
        writeFile(TestSession::instance().home() + QStringLiteral("/.icewm/preferences"),
                  superKeyFree ? "TaskBarEnableSystemTray=0\nWin95Keys=0\n"
                               : "TaskBarEnableSystemTray=0\n");
        useWindowManager({"icewm"});
    }

    static QVariantMap browserUser()
    {
        QVariantMap settings = returningUser();
        settings.insert(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
        settings.insert(QString(DefaultsKey::CBShowFrontmost), true);
        settings.insert(QString(DefaultsKey::CBBoxWidth), 100);
        settings.insert(QString(DefaultsKey::CBBoxHeight), 100);
        settings.insert(QString(DefaultsKey::OneXSize), true);
        return settings;
    }

    // Super+B with the pointer in the middle of the screen; the strip's
    // place once it stands at the right edge at its width (or wherever it is
    // after the time).
    static std::optional<QRect> openBrowser()
    {
        const QSize screen = screenSize();
        xdotool({QStringLiteral("mousemove"), QString::number(screen.width() / 2),
                 QString::number(screen.height() / 2)});
        xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
        std::optional<QRect> strip;
        waitFor(
            [&] {
                const QStringList found = windowsNamed(QStringLiteral("^Clip Browser$"));
                if (found.isEmpty())
                    return false;
                strip = windowGeometry(found.first());
                return strip->width() == kStripWidth &&
                       strip->x() + strip->width() == screen.width();
            },
            10000);
        return strip;
    }

    // Starts the program, its console kept, and copies "clip zero" once the
    // launch is over: its last step puts the newest clip of History on the
    // clipboard, over a copy made before (the tray icon comes earlier). Once
    // "clip zero" is clip 0, the keys are read.
    static void startWithClipZero(TessarineProcess& app)
    {
        ASSERT_TRUE(app.start(true));
        ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
        const QString newest = historyTexts().value(0);
        ASSERT_TRUE(waitFor([&] { return clipboardText() == newest; }, 10000))
            << "the clipboard holds \"" << clipboardText().toStdString() << "\", not \""
            << newest.toStdString() << "\"";
        ASSERT_TRUE(copyAndWait(QStringLiteral("clip zero")))
            << historyTexts().join(u'|').toStdString() << "\n"
            << app.errorOutput().toStdString();
    }

    // i3 with Super and 1 or 2 showing workspace 1 or 2, and the clips "clip
    // one" to "clip three" in History; an entry on workspace 1, then one on
    // workspace 2, which has the keyboard.
    void useI3WithEntriesOnTwoWorkspaces(std::unique_ptr<GtkEntry>& first,
                                         std::unique_ptr<GtkEntry>& second)
    {
        ASSERT_NO_FATAL_FAILURE(useI3(QStringLiteral("set $mod Mod4\n"
                                                     "bindsym $mod+1 workspace number 1\n"
                                                     "bindsym $mod+2 workspace number 2\n")));
        writeSettings(returningUser());
        changeProgramStore([](ClipStore& store) {
            for (const char* text : {"clip three", "clip two", "clip one"})
                store.addClip(textClip(QString::fromLatin1(text)));
        });
        first = std::make_unique<GtkEntry>(QStringLiteral("entry-on-one"));
        ASSERT_TRUE(first->waitUntilReady());
        xdotool({QStringLiteral("key"), QStringLiteral("super+2")});
        second = std::make_unique<GtkEntry>(QStringLiteral("entry-on-two"));
        ASSERT_TRUE(second->waitUntilReady());
    }

    // Super+1 typed while the program is stopped, as on a machine too busy
    // to run it: it hears of the keys only once i3 has shown workspace 1,
    // whose entry then has the keyboard. (The program holds no keys: a
    // paste before is over.)
    static void superOneHeardAfterTheSwitch(TessarineProcess& app, GtkEntry& first)
    {
        const auto pid = static_cast<pid_t>(app.pid());
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        ASSERT_TRUE(waitFor([&] { return processState(pid) == 'T'; }, 10000))
            << "the program did not stop";
        xdotool({QStringLiteral("key"), QStringLiteral("super+1")});
        const bool switched = waitFor([&] { return activeWindow() == first.windowId(); }, 10000);
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        ASSERT_TRUE(switched) << "i3 did not show workspace 1";
    }

    // The program's alert ("Tessarine") once it shows; none after the time.
    static std::optional<X11Probe::Window> programAlert(qint64 pid, int timeoutMs = 10000)
    {
        std::optional<X11Probe::Window> alert;
        waitFor(
            [&] {
                const QStringList named = windowsNamed(QStringLiteral("^Tessarine$"));
                for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(pid))
                    if (named.contains(QString::number(window.id)))
                        alert = window;
                return alert.has_value();
            },
            timeoutMs);
        return alert;
    }

    // Alt held while the tray icon is clicked; the click goes to the icon's
    // window itself, as some window managers keep Alt+click for themselves.
    static void altClickTrayIcon(TessarineProcess& app)
    {
        const QVector<X11Probe::Window> icons = app.waitForTrayIcon();
        ASSERT_FALSE(icons.isEmpty());
        const QPoint centre = icons.first().geometry.center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("keydown"), QStringLiteral("alt")});
        xdotool({QStringLiteral("click"), QStringLiteral("--window"),
                 QString::number(icons.first().id), QStringLiteral("1")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    }

    // Opens the status menu and picks an item of "Clip 0 Actions" by its
    // place in that submenu.
    static void clipAction(TessarineProcess& app, int index)
    {
        ASSERT_TRUE(app.openStatusMenu());
        waitFor([] { return false; }, 500);
        // The search field has the focus: down to "Clip 0 Actions".
        for (int i = 0; i < 4; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
        waitFor([] { return false; }, 500);
        for (int i = 0; i < index; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

private:
    bool m_replaced = false;
};

} // namespace

// i3 tiles an ordinary window: the strip would take half the screen, a note
// and a pinned picture a whole column. As utility windows they float, each
// at its own size, the strip along the right edge.
TEST_F(DesktopsAcceptance, UnderI3TheBrowserANoteAndAPinnedClipFloatAtTheirOwnSize)
{
    ASSERT_NO_FATAL_FAILURE(useI3());
    writeSettings(browserUser());
    changeProgramStore([](ClipStore& store) { store.addClip(pictureClip(320, 200)); });
    TessarineProcess app;
    launch(app);
    waitFor([] { return false; }, 1000);
    const QSize screen = screenSize();

    const std::optional<QRect> strip = openBrowser();
    ASSERT_TRUE(strip);
    TestSession::instance().screenshot(QStringLiteral("i3-browser.png"));
    EXPECT_EQ(strip->width(), kStripWidth);
    EXPECT_EQ(strip->x() + strip->width(), screen.width());
    EXPECT_GE(strip->y(), 0);
    EXPECT_GT(strip->height(), screen.height() * 3 / 4);
    // Super+B again closes it.
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    ASSERT_TRUE(
        waitFor([] { return windowsNamed(QStringLiteral("^Clip Browser$")).isEmpty(); }, 10000));

    ASSERT_NO_FATAL_FAILURE(altClickTrayIcon(app));
    const std::optional<QRect> note =
        settledWindow(QStringLiteral("^Jotlet Note - "), QSize(350, 250));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->size(), QSize(350, 250));

    // "Pin To Front" is the first action of a picture clip; its window takes
    // the picture's size.
    ASSERT_NO_FATAL_FAILURE(clipAction(app, 0));
    const std::optional<QRect> pin =
        settledWindow(QStringLiteral("^Pinned Clip$"), QSize(320, 200));
    TestSession::instance().screenshot(QStringLiteral("i3-note-and-pin.png"));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->size(), QSize(320, 200));
    EXPECT_TRUE(app.terminate());
}

// fluxbox honours the corner of a window's frame: the strip stands at the
// right edge, wholly on the screen, where the pointer is.
TEST_F(DesktopsAcceptance, UnderFluxboxTheBrowserOpensAtTheRightEdge)
{
    ASSERT_NO_FATAL_FAILURE(useFluxbox());
    writeSettings(browserUser());
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    waitFor([] { return false; }, 1000);
    const QSize screen = screenSize();

    const std::optional<QRect> strip = openBrowser();
    ASSERT_TRUE(strip);
    TestSession::instance().screenshot(QStringLiteral("fluxbox-browser.png"));
    EXPECT_EQ(strip->width(), kStripWidth);
    EXPECT_EQ(strip->x() + strip->width(), screen.width());
    EXPECT_GE(strip->y(), 0);
    EXPECT_LE(strip->y() + strip->height(), screen.height());
    // fluxbox takes no key on its own: nothing to say of the hot keys.
    EXPECT_FALSE(app.errorOutput().contains("on its own")) << app.errorOutput().toStdString();
    EXPECT_TRUE(app.terminate());
}

// A desktop with a panel at the bottom: fluxbox's toolbar (the work area it
// publishes ends above it), i3's bar (i3 publishes no work area; the bar
// reserves its room with a strut) and, under openbox, a dock that reserves
// its room and one that reserves none (the tray bar moved down). The strip
// at the right edge stands directly above the panel: it reached the
// screen's foot, over the panel's right end.
TEST_F(DesktopsAcceptance, TheStripStandsAboveAPanelAtTheBottom)
{
    struct Case {
        const char* name;
        // The screenshot's file name.
        const char* shot;
        std::function<void()> useDesktop;
        // The panel at the bottom, once the program runs.
        std::function<QRect()> panel;
    };
    std::unique_ptr<GtkScript> dock;
    // openbox with a dock of 30 at the bottom that reserves `strut` of it.
    const auto openboxWithDock = [&](int strut) {
        useWindowManager({"openbox", "--sm-disable"});
        dock = std::make_unique<GtkScript>(
            QStringLiteral(TESSARINE_DOCK_PANEL_SCRIPT),
            QStringList{QStringLiteral("--edge"), QStringLiteral("bottom"),
                        QStringLiteral("--height"), QStringLiteral("30"), QStringLiteral("--strut"),
                        QString::number(strut)});
        ASSERT_TRUE(dock->readReply(20000).value(QStringLiteral("ready")).toBool());
    };
    const auto dockFrame = [] { return QRect(0, 970, 1600, 30); };
    const Case cases[] = {
        {"fluxbox", "fluxbox", [&] { useFluxbox(); },
         [] {
             // Its toolbar: below the work area it publishes.
             const QRect area = workArea();
             const QSize screen = screenSize();
             return area.isEmpty() ? QRect()
                                   : QRect(0, area.bottom() + 1, screen.width(),
                                           screen.height() - area.bottom() - 1);
         }},
        {"i3", "i3",
         [&] { useI3(QStringLiteral("bar {\n  position bottom\n  tray_output none\n}\n")); },
         [] {
             const QStringList bars = windowsOfClass(QStringLiteral("^i3bar$"));
             return bars.isEmpty() ? QRect() : windowGeometry(bars.first());
         }},
        {"openbox, a dock that reserves its room", "openbox-strut", [&] { openboxWithDock(30); },
         dockFrame},
        {"openbox, a dock that reserves no room", "openbox", [&] { openboxWithDock(0); },
         dockFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.useDesktop());
        writeSettings(browserUser());
        TessarineProcess app;
        launch(app);
        // The panel comes up on its own time (i3bar is started by i3).
        QRect panel;
        waitFor(
            [&] {
                panel = c.panel();
                return !panel.isEmpty() && panel.bottom() == screenSize().height() - 1;
            },
            10000);
        ASSERT_FALSE(panel.isEmpty());
        ASSERT_EQ(panel.bottom(), screenSize().height() - 1) << "no panel at the bottom";
        ASSERT_TRUE(openBrowser());
        std::optional<QRect> strip;
        waitFor(
            [&] {
                strip = windowGeometry(windowsNamed(QStringLiteral("^Clip Browser$")).value(0));
                return strip->bottom() + 1 == panel.top();
            },
            5000);
        TestSession::instance().screenshot(
            QStringLiteral("%1-bottom-panel.png").arg(QLatin1String(c.shot)));
        EXPECT_EQ(strip->width(), kStripWidth);
        EXPECT_EQ(strip->right(), screenSize().width() - 1);
        EXPECT_FALSE(strip->intersects(panel))
            << "strip " << QDebug::toString(*strip).toStdString() << ", panel "
            << QDebug::toString(panel).toStdString();
        EXPECT_EQ(strip->bottom() + 1, panel.top());
        EXPECT_GT(strip->height(), screenSize().height() * 3 / 4);
        EXPECT_TRUE(app.terminate());
        dock.reset();
    }
}

// i3 with Super as its modifier switches workspaces with Super and a digit.
// Those keys are i3's, but a numbered paste reads them all the same: they
// are named only when one fails. Super+1 shows workspace 1 without pasting
// clip 1 into its window, also when the program hears of the keys only
// after i3 has switched, as on a busy machine (it went by the window in front
// when it heard of Super, the one i3 had switched to, and pasted there). The
// console names the key, and so does an alert, once. A digit i3 leaves alone
// pastes as ever.
TEST_F(DesktopsAcceptance, UnderI3ItsSuperDigitsPasteIntoNoOtherWorkspaceAndAreNamedThen)
{
    std::unique_ptr<GtkEntry> first, second;
    ASSERT_NO_FATAL_FAILURE(useI3WithEntriesOnTwoWorkspaces(first, second));
    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(startWithClipZero(app));
    const QString named = QStringLiteral("Super+1 belongs to another program");
    EXPECT_FALSE(app.errorOutput().contains("Super+1")) << app.errorOutput().toStdString();

    xdotool({QStringLiteral("key"), QStringLiteral("super+3")});
    EXPECT_TRUE(waitFor([&] { return second->text() == QStringLiteral("clip three"); }, 10000))
        << second->text().toStdString();
    // The paste is over once clip 0 is back on the clipboard: until then
    // the program holds what is typed, and stopped, it would hold Super+1.
    EXPECT_TRUE(waitFor([] { return clipboardText() == QStringLiteral("clip zero"); }, 10000))
        << clipboardText().toStdString();

    ASSERT_NO_FATAL_FAILURE(superOneHeardAfterTheSwitch(app, *first));
    // Either the paste lands or the program says why it made none.
    waitFor(
        [&] {
            return !first->text().isEmpty() ||
                   app.errorOutput().contains("The numbered paste was not made");
        },
        10000);
    EXPECT_EQ(first->text(), QString()) << first->text().toStdString();
    EXPECT_EQ(second->text(), QStringLiteral("clip three"));
    const QString said = QString::fromUtf8(app.errorOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("The numbered paste was not made")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(named)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Super+2"))) << said.toStdString();
    EXPECT_TRUE(programAlert(app.pid())) << "no alert came";
    TestSession::instance().screenshot(QStringLiteral("i3-super-one.png"));
    EXPECT_TRUE(app.terminate());
}

// The alert that names the Super+digit key i3 holds takes the keyboard as
// it comes up, as every alert does: Return closes it. (It asked i3 not to
// give it the keyboard, and i3 never did, not even when it was clicked.)
TEST_F(DesktopsAcceptance, UnderI3TheAlertOfASuperDigitItHoldsTakesTheKeyboard)
{
    std::unique_ptr<GtkEntry> first, second;
    ASSERT_NO_FATAL_FAILURE(useI3WithEntriesOnTwoWorkspaces(first, second));
    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(startWithClipZero(app));

    ASSERT_NO_FATAL_FAILURE(superOneHeardAfterTheSwitch(app, *first));
    const std::optional<X11Probe::Window> alert = programAlert(app.pid());
    ASSERT_TRUE(alert) << "no alert came";
    // i3 names it the active window all the same: the X input focus tells.
    EXPECT_TRUE(waitFor([&] { return keyboardFocus() == alert->id; }, 10000))
        << "the alert did not get the keyboard; " << windowName(keyboardFocus()).toStdString()
        << " has it";
    TestSession::instance().screenshot(QStringLiteral("i3-super-one-alert.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000))
        << "Return left the alert open";
    EXPECT_EQ(first->text(), QString()) << first->text().toStdString();
    EXPECT_TRUE(app.terminate());
}

// fluxbox holds Super and a digit too (for the tabs of a window's group),
// but its action leaves a window without tabs in front: a numbered paste
// with them is made, and nothing names them.
TEST_F(DesktopsAcceptance, UnderFluxboxItsSuperDigitsPasteAndAreNotNamed)
{
    ASSERT_NO_FATAL_FAILURE(useFluxbox());
    writeSettings(returningUser());
    changeProgramStore(
        [](ClipStore& store) { store.addClip(textClip(QStringLiteral("clip one"))); });
    GtkEntry entry(QStringLiteral("entry"));
    ASSERT_TRUE(entry.waitUntilReady());
    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(startWithClipZero(app));

    xdotool({QStringLiteral("key"), QStringLiteral("super+1")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("clip one"); }, 10000))
        << entry.text().toStdString() << "\n"
        << app.errorOutput().toStdString();
    waitFor([] { return false; }, 500);
    EXPECT_EQ(entry.text(), QStringLiteral("clip one"));
    const QString said = QString::fromUtf8(app.errorOutput());
    for (const char* key : {"Super+1", "Super+2"})
        EXPECT_FALSE(said.contains(QLatin1String(key))) << key << ": " << said.toStdString();
    EXPECT_TRUE(X11Probe::visibleWindowsOf(app.pid()).isEmpty());
    EXPECT_TRUE(app.terminate());
}

// i3 with a key of its own on Super+A (its stock configuration with Super as
// its modifier focuses the parent container there) holds the AI window's hot
// key: the program says so on screen, once, for a user who started it from a
// menu and sees no console.
TEST_F(DesktopsAcceptance, UnderI3AHotKeyItHoldsIsNamedOnScreenOnce)
{
    ASSERT_NO_FATAL_FAILURE(useI3(QStringLiteral("bindsym Mod4+a focus parent\n")));
    writeSettings(returningUser());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    TessarineProcess app;
    const bool started = app.start(true);
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ASSERT_TRUE(started);
    const QString alert = AccessibleWidgets(app).waitForAlert(
        QStringLiteral("The hot key Super+A belongs to another program (the window manager)"));
    EXPECT_FALSE(alert.isEmpty()) << AccessibleWidgets(app).dump().toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("start Tessarine again"))) << alert.toStdString();
    EXPECT_TRUE(app.errorOutput().contains("(Super+A) is not available"))
        << app.errorOutput().toStdString();
    TestSession::instance().screenshot(QStringLiteral("i3-held-key-alert.png"));
    EXPECT_TRUE(app.terminate());

    TessarineProcess again;
    ASSERT_TRUE(again.start(true));
    ASSERT_FALSE(again.waitForTrayIcon().isEmpty());
    EXPECT_TRUE(
        waitFor([&] { return again.errorOutput().contains("(Super+A) is not available"); }, 10000));
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(X11Probe::visibleWindowsOf(again.pid()).isEmpty());
    EXPECT_TRUE(again.terminate());
}

// IceWM opens its menu with the Super key: it takes the key alone, so the
// first key pressed with Super goes to IceWM, which hands the letter to the
// window in front. The program can't have the hot keys with Super alone and
// says which, on the console and, once, in an alert. A hot key with another
// modifier as well fires when Super is pressed first (IceWM then gets the
// other modifier and lets go): it is not named.
TEST_F(DesktopsAcceptance, UnderIceWmTheConsoleNamesTheSuperHotKeysThatCantWork)
{
    ASSERT_NO_FATAL_FAILURE(useIceWm());
    // A first run: every hot key gets its first combination.
    QVariantMap settings = returningUser();
    settings.remove(QString(MiscKey::IsDefaultKeysSet));
    writeSettings(settings);
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    QString said;
    EXPECT_TRUE(waitFor(
        [&] {
            said = QString::fromUtf8(app.errorOutput());
            return said.contains(QStringLiteral("takes the Super key on its own"));
        },
        10000))
        << said.toStdString();
    const QString line =
        said.section(QStringLiteral("The hot keys "), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList named =
        line.section(QStringLiteral(" are not available"), 0, 0).split(QStringLiteral(", "));
    for (const char* key :
         {"Super+Backspace", "Super+H", "Super+F", "Super+O", "Super+E", "Super+B", "Super+A"})
        EXPECT_TRUE(named.contains(QLatin1String(key))) << key << ": " << line.toStdString();
    for (const char* key :
         {"Shift+Super+V", "Shift+Super+C", "Alt+Super+digit", "Ctrl+Alt+Super+digit"})
        EXPECT_FALSE(named.contains(QLatin1String(key))) << key << ": " << line.toStdString();
    // Only keys with Super.
    for (const QString& key : named)
        EXPECT_TRUE(key.contains(QStringLiteral("Super"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Super with a digit types the digit")))
        << line.toStdString();
    // Said on screen too, for a user who started the program from a menu:
    // an alert of the program's own.
    const std::optional<X11Probe::Window> alert = programAlert(app.pid());
    ASSERT_TRUE(alert) << "no alert came";
    TestSession::instance().screenshot(QStringLiteral("icewm-super-alert.png"));
    xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(alert->id)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000))
        << "the alert stayed";
    // Super, then Shift and V: the paste menu of the clip sets opens.
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")});
    EXPECT_TRUE(waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000))
        << "Shift+Super+V opened nothing";
    TestSession::instance().screenshot(QStringLiteral("icewm-shift-super-v.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(app.terminate());

    // Once: the next start says it on the console only.
    TessarineProcess again;
    ASSERT_TRUE(again.start(true));
    EXPECT_TRUE(waitFor(
        [&] { return again.errorOutput().contains("takes the Super key on its own"); }, 10000));
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(X11Probe::visibleWindowsOf(again.pid()).isEmpty());
    EXPECT_TRUE(again.terminate());
}

// IceWM with the Super key left free: Super+O opens the screen selection
// over the text entry in front, and Escape cancels it. The entry has the
// keyboard again: what is typed next reaches it. (The selection took the
// input focus; closing, it left the focus on the root window, which IceWM,
// still showing the entry as active, did not give back.)
TEST_F(DesktopsAcceptance, UnderIceWmTypingReachesTheWindowInFrontAfterACancelledSelection)
{
    ASSERT_NO_FATAL_FAILURE(useIceWm(true));
    // A first run: Super+O gets its first combination.
    QVariantMap settings = returningUser();
    settings.remove(QString(MiscKey::IsDefaultKeysSet));
    writeSettings(settings);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    TessarineProcess app;
    launch(app);
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));

    // Super+O until the selection covers the screen (a key typed while the
    // program still starts may be missed).
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("super+o")});
        shown = waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 5000);
    }
    ASSERT_TRUE(shown) << "Super+O showed no selection";
    waitFor([] { return false; }, 500);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 5000))
        << "Escape did not cancel the selection";
    waitFor([] { return false; }, 500);

    xdotool({QStringLiteral("type"), QStringLiteral("after")});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("after"); }, 5000))
        << "the entry holds \"" << entry.text().toStdString() << "\"";
    EXPECT_TRUE(app.terminate());
}

// A panel's StatusNotifier tray passes a click on to the program over D-Bus
// (Activate), not as a click in a window of the program's: Alt held then
// opens a note all the same, and a plain click the clip menu.
TEST_F(DesktopsAcceptance, AnAltClickPassedOnByAStatusNotifierTrayOpensANote)
{
    writeSettings(returningUser());
    GtkScript host(QStringLiteral(TESSARINE_STATUS_NOTIFIER_HOST_SCRIPT));
    ASSERT_TRUE(host.readReply(20000).value(QStringLiteral("ready")).toBool());
    TessarineProcess app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(waitFor(
        [&] { return !host.ask("items\n").value(QStringLiteral("items")).toArray().isEmpty(); },
        20000))
        << "the program's item did not register with the StatusNotifier host";
    waitFor([] { return false; }, 1000);
    const QSize screen = screenSize();
    xdotool(
        {QStringLiteral("mousemove"), QString::number(screen.width() - 20), QStringLiteral("10")});

    xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
    const QJsonObject called = host.ask("activate 1580 10\n");
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    ASSERT_TRUE(called.value(QStringLiteral("called")).toBool())
        << called.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_TRUE(
        waitFor([] { return !windowsNamed(QStringLiteral("^Jotlet Note - ")).isEmpty(); }, 10000));

    const qsizetype before = X11Probe::visibleWindowsOf(app.pid()).size();
    ASSERT_TRUE(host.ask("activate 1580 10\n").value(QStringLiteral("called")).toBool());
    EXPECT_TRUE(
        waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() > before; }, 10000))
        << "a plain click opened no menu";
    EXPECT_EQ(windowsNamed(QStringLiteral("^Jotlet Note - ")).size(), 1);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(app.terminate());
}
