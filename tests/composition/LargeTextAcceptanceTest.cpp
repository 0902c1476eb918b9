// A large text copied in another program, in the real program under Xvfb: the
// tray menu opens at once while the text is read and stored and right after,
// and once it is stored the program holds no more copies of it than the one
// it keeps for the clipboard. A large text in the store: the clip manager,
// the clip browser and the actions of its tray menu row leave the GUI thread
// free while they open, and the memory they took goes back.

#include "ClipManagerDriving.h"
#include "ProcessUsage.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "WindowPingMeter.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"
#include "store/model/Clip.h"
#include "store/model/ClipData.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Large enough that reading it whole on the GUI thread takes seconds, small
// enough that the program takes it in within a few.
constexpr qsizetype kTextBytes = 60 * 1000 * 1000;
// The longest the menu may take to open: its usual tenth of a second, with
// room for a machine that runs other tests beside this one.
constexpr double kMenuBoundMs = 2500;
// How long after the store the menu is still tried: the menus are made again
// for the new clip then.
constexpr int kAfterStoreMs = 6000;
// How long the program is given at most to settle after a step.
constexpr int kSettleMs = 60000;

// Base64 of random bytes in lines of 76 characters, as `base64` writes it.
QByteArray base64Text(qsizetype bytes)
{
    std::mt19937_64 random(71);
    QByteArray raw(57, Qt::Uninitialized);
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        for (char& byte : raw)
            byte = char(random() & 0xff);
        text += raw.toBase64() + '\n';
    }
    text.truncate(bytes);
    return text;
}

class LargeTextAcceptanceTest : public ProgramTest {
protected:
    // A click on the tray icon until the menu is on the screen: the
    // milliseconds from the click (-1 when none showed within a minute);
    // the menu is closed again.
    static double openMenu(TessarineProcess& app, const QPoint& icon)
    {
        QElapsedTimer timer;
        timer.start();
        xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        const bool shown =
            waitFor([&] { return !X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 60000);
        const double ms = shown ? double(timer.nsecsElapsed()) / 1e6 : -1;
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 60000);
        return ms;
    }
};

TEST_F(LargeTextAcceptanceTest, TheMenuOpensWhileALargeTextIsTakenInAndItsCopiesGo)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    writeSettings(returningUser());
    TessarineProcess app;
    launch(app);
    const QVector<X11Probe::Window> icons = app.waitForTrayIcon();
    ASSERT_FALSE(icons.isEmpty());
    const QPoint icon = icons.first().geometry.center();
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    ASSERT_GE(openMenu(app, icon), 0) << "the menu did not open before the copy";
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    const qint64 before = ProcessUsage::statusKb(app.pid(), "VmRSS:");
    ASSERT_GT(before, 0);

    // Copied as the filer did: xclip serving a file. Its copy is not read
    // back here, so the menu is tried from the moment it takes the
    // clipboard.
    const QByteArray text = base64Text(kTextBytes);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    const std::unique_ptr<QProcess> xclip(
        startTool(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                   QStringLiteral("-quiet"), QStringLiteral("-i"), file.fileName()}));
    const auto endXclip = qScopeGuard([&] {
        xclip->kill();
        xclip->waitForFinished(5000);
    });
    const QString start = QString::fromLatin1(text.left(40));
    const auto stored = [&] {
        const std::vector<Clip> clips = storedClips(QStringLiteral("History"));
        return !clips.empty() && clips.front().clipText.startsWith(start);
    };
    double longest = 0;
    int opened = 0;
    QElapsedTimer sinceCopy;
    sinceCopy.start();
    while (!stored()) {
        ASSERT_LT(sinceCopy.elapsed(), 120000) << "the text was not stored";
        const double ms = openMenu(app, icon);
        ASSERT_GE(ms, 0) << "the menu did not open while the text was taken in";
        longest = std::max(longest, ms);
        ++opened;
    }
    QElapsedTimer sinceStore;
    sinceStore.start();
    while (sinceStore.elapsed() < kAfterStoreMs) {
        const double ms = openMenu(app, icon);
        ASSERT_GE(ms, 0) << "the menu did not open after the text was stored";
        longest = std::max(longest, ms);
        ++opened;
    }
    EXPECT_LT(longest, kMenuBoundMs) << "the longest of " << opened << " openings of the menu";

    // Once quiet, the text is held once, for the clipboard (its owner may go
    // and the program then serves it): not as the rows' decoded text, nor as
    // the data their clips read.
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    const qint64 after = ProcessUsage::statusKb(app.pid(), "VmRSS:");
    EXPECT_LT(after - before, 2 * kTextBytes / 1024)
        << "resident memory grew from " << before / 1024 << " MB to " << after / 1024 << " MB";
    EXPECT_EQ(storedClips(QStringLiteral("History")).front().category, QString(ClipKind::Text));
    EXPECT_TRUE(app.terminate());
}

// The longest the GUI thread may work without turning its event loop while a
// window or an action opens on the large text (its processor time: a busy
// machine does not stretch it).
constexpr double kBusyBoundMs = 1500;
// How long after a paste that no program fetched its clip is put back.
constexpr unsigned long kRestoreMs = 18000;
// What the program may hold 20 s after the clip manager closed.
constexpr qint64 kClosedBoundKb = 400 * 1024;

// Waits until the program has mapped a window more than `before` (or the
// time is up); the new window.
std::optional<X11Probe::Window> newWindow(TessarineProcess& app,
                                          const QVector<X11Probe::Window>& before, int timeoutMs)
{
    std::optional<X11Probe::Window> found;
    waitFor(
        [&] {
            for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(app.pid()))
                if (!before.contains(window))
                    found = window;
            return found.has_value();
        },
        timeoutMs);
    return found;
}

// The clip manager opened on a text of 60 MB in lines (it shows the clip in
// its detail pane), the clip browser showing it in a box, and its row in the
// tray menu: its context menu opened (it reads the text for "Share To") and
// Ctrl+Return, which pastes the whole text as plain text. Before, the clip
// manager answered nothing for minutes, the browser for seconds, and the row
// read and decoded the text on the GUI thread. Each is measured by pings to
// the program's tray icon (WindowPingMeter), by the processor time its GUI
// thread spent while one waited for its answer.
TEST_F(LargeTextAcceptanceTest, TheClipWindowsAndARowActionAnswerOnALargeText)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    writeSettings(returningUser());
    const QByteArray text = base64Text(kTextBytes);
    changeProgramStore([&](ClipStore& store) {
        ClipData small;
        small.clipDict = ClipDictionary{{QStringLiteral("public.utf8-plain-text"), "small"}};
        small.date = QDateTime::currentDateTimeUtc().addSecs(-60);
        small.type = QStringLiteral("History");
        small.category = QStringLiteral("Text");
        small.clipText = QStringLiteral("small");
        store.addClip(small);
        // As a capture stores it: its stored text is its first 2001
        // characters.
        ClipData large = small;
        large.clipDict = ClipDictionary{{QStringLiteral("public.utf8-plain-text"), text}};
        large.date = QDateTime::currentDateTimeUtc();
        large.clipText = QString::fromLatin1(text.left(2001));
        large.isSystemClip = true;
        store.addClip(large);
    });
    ASSERT_EQ(storedClips(QStringLiteral("History")).size(), 2u);
    TessarineProcess app;
    launch(app);
    const QVector<X11Probe::Window> icons = app.waitForTrayIcon();
    ASSERT_FALSE(icons.isEmpty());
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    WindowPingMeter pings(app.pid());

    // The clip manager, on the large clip.
    ASSERT_TRUE(pings.start(icons.first().id));
    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    pings.stop();
    EXPECT_LT(pings.longestBusyMs(), kBusyBoundMs)
        << "opening the clip manager: the longest unanswered ping " << pings.longestMs() << " ms";
    EXPECT_GT(pings.answered(), 0);
    ASSERT_TRUE(manager) << "the clip manager did not open";
    xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(manager->id)});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 60000))
        << "the clip manager did not close";
    QElapsedTimer sinceClose;
    sinceClose.start();
    qint64 resident = -1;
    waitFor(
        [&] {
            resident = ProcessUsage::statusKb(app.pid(), "VmRSS:");
            return resident > 0 && resident < kClosedBoundKb;
        },
        20000);
    EXPECT_LT(resident, kClosedBoundKb)
        << "resident memory " << sinceClose.elapsed() << " ms after the clip manager closed";
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);

    // The clip browser, its newest box the large clip.
    ASSERT_TRUE(pings.start(icons.first().id));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    xdotool({QStringLiteral("key"), QStringLiteral("super+b")});
    const std::optional<X11Probe::Window> strip = newWindow(app, {}, 60000);
    ASSERT_TRUE(strip) << "the clip browser did not open";
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    pings.stop();
    EXPECT_LT(pings.longestBusyMs(), kBusyBoundMs)
        << "opening the clip browser: the longest unanswered ping " << pings.longestMs() << " ms";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 60000))
        << "the clip browser did not close";
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);

    // Row 0 of the tray menu: its context menu, then Ctrl+Return.
    ASSERT_TRUE(pings.start(icons.first().id));
    // The search field has the focus: down past "Open Clip Manager" and
    // "Clip Sets" to "Clip 0 Actions", and to row 0 after it.
    const auto openMenuDown = [&](int downs) {
        EXPECT_TRUE(app.openStatusMenu());
        QThread::msleep(500);
        for (int i = 0; i < downs; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    };
    // Down with Super held goes on to row 0 and opens its context menu.
    openMenuDown(4);
    const QVector<X11Probe::Window> menu = X11Probe::visibleWindowsOf(app.pid());
    xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
    EXPECT_TRUE(newWindow(app, menu, 30000)) << "row 0's context menu did not open";
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    for (int attempt = 0; attempt < 5 && !X11Probe::visibleWindowsOf(app.pid()).isEmpty();
         ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 2000);
    }
    ASSERT_TRUE(X11Probe::visibleWindowsOf(app.pid()).isEmpty()) << "the menus did not close";
    openMenuDown(5);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
    EXPECT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 60000))
        << "the tray menu did not close";
    // The paste counts the characters it pasted, and puts clip 0 back on
    // the clipboard once nobody has fetched it (15 s).
    QThread::msleep(kRestoreMs);
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    pings.stop();
    EXPECT_LT(pings.longestBusyMs(), kBusyBoundMs)
        << "row 0's context menu and Ctrl+Return: the longest unanswered ping " << pings.longestMs()
        << " ms";
    // The whole text was pasted: its characters are counted (the counters
    // are written within moments).
    qint64 counted = 0;
    waitFor(
        [&] {
            counted = Settings(Settings::standardFilePath())
                          .integerForKey(StatsKey::ClipPastedCharsCount);
            return counted != 0;
        },
        30000);
    EXPECT_EQ(counted, text.size());
    EXPECT_TRUE(app.terminate());
}

} // namespace
