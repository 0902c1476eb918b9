// A large text copied in another program, in the real program under Xvfb: the
// tray menu opens at once while the text is read and stored and right after,
// and once it is stored the program holds no more copies of it than the one
// it keeps for the clipboard.

#include "ProcessUsage.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/model/Clip.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>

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

} // namespace
