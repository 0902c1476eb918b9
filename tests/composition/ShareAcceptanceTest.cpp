// Sharing as a new user meets it in the running program: a share server
// (nginx on a loopback port) set in the Sync pane, a folder shared with
// "Share File…" from the tray menu, the link on the clipboard and on the
// server, and the copy removed there once its link has expired.

#include "KeyringDaemon.h"
#include "NginxShareServer.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kUser = QStringLiteral("sharer");
const QString kPassword = QStringLiteral("dav pass 1");
const QString kLinkSecret = QStringLiteral("link-secret-42");

QStringList windowsNamed(const QString& pattern, qint64 pid)
{
    const ToolResult found =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid), QStringLiteral("--name"), pattern});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString windowNamed(const QString& pattern, qint64 pid)
{
    return windowsNamed(pattern, pid).value(0);
}

QString windowTitle(const QString& window)
{
    return QString::fromUtf8(
               runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).out)
        .trimmed();
}

QRect windowGeometry(const QString& window)
{
    const QString shell =
        QString::fromUtf8(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window})
                              .out);
    QHash<QString, int> values;
    for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values.insert(line.section(QLatin1Char('='), 0, 0),
                      line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool typeText(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

QString setting(QLatin1StringView name)
{
    return Settings(Settings::standardFilePath()).stringForKey(name);
}

QVariantList sharedLinks()
{
    return Settings(Settings::standardFilePath()).arrayForKey(DefaultsKey::QzSharedLink);
}

QString clipboardText()
{
    return QString::fromUtf8(
        runTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
            .out);
}

// The HTTP status and body of a GET, as curl sees them.
struct Fetched {
    int status = 0;
    QByteArray body;
};
Fetched fetch(const QString& url, const QString& into)
{
    const ToolResult got = runTool(QStringLiteral("curl"),
                                   {QStringLiteral("-s"), QStringLiteral("-o"), into,
                                    QStringLiteral("-w"), QStringLiteral("%{http_code}"), url},
                                   {}, 20000);
    QFile file(into);
    file.open(QIODevice::ReadOnly);
    return {got.out.trimmed().toInt(), file.readAll()};
}

class ShareAcceptanceTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
            GTEST_SKIP() << "nginx is not installed";
        QString error;
        ASSERT_TRUE(keyring.start(&error)) << qPrintable(error);
        ASSERT_TRUE(server.start(kUser, kPassword, kLinkSecret, &error)) << qPrintable(error);
    }

    // Screenshot of the whole screen, kept with the test's files.
    static QString screenshot(const QString& name)
    {
        return TestSession::instance().screenshot(name);
    }

    KeyringDaemon keyring;
    NginxShareServer server;
};

TEST_F(ShareAcceptanceTest, ANewUserSetsAShareServerSharesAFolderAndTheCopyGoesWhenItsLinkExpires)
{
    // The folder to share, among the user's documents.
    const QString documents = TestSession::instance().home() + QStringLiteral("/Documents");
    const QString folder = documents + QStringLiteral("/Trip Notes");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/day 2")));
    // Noise that doesn't compress, so packing and the upload take long
    // enough for each step to be seen.
    QByteArray noise(64 << 20, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()),
                                   noise.size() / int(sizeof(quint32)));
    const QMap<QString, QByteArray> files{{QStringLiteral("plan.txt"), "Monday: the coast\n"},
                                          {QStringLiteral("d\u00e9j\u00e0 vu.txt"), "again\n"},
                                          {QStringLiteral("day 2/map.txt"), "north\n"},
                                          {QStringLiteral("day 2/photos.raw"), noise}};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }

    TessarineProcess app;
    // Its console says which item it takes up.
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << "no tray icon appeared";

    // Preferences... in the tray menu's first submenu; its toolbar's Sync
    // button is found by pressing along the toolbar until the title says so.
    ASSERT_TRUE(app.openStatusMenu()) << "the tray menu did not open";
    for (const char* name : {"Down", "Right", "Up", "Up", "Return"})
        key(QString::fromLatin1(name));
    QString preferences;
    QRect frame;
    // The window can be found before the window manager has given it its size.
    ASSERT_TRUE(waitFor(
        [&] {
            preferences = windowNamed(QStringLiteral("^Tessarine Preferences - "), app.pid());
            frame = preferences.isEmpty() ? QRect() : windowGeometry(preferences);
            return frame.width() > 200;
        },
        15000))
        << "no preferences window appeared (" << frame.width() << " px wide)";
    bool onSync = false;
    for (int x = frame.left() + 16; x < frame.right() && !onSync; x += 24) {
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(frame.top() + 28),
                 QStringLiteral("click"), QStringLiteral("1")});
        onSync = waitFor(
            [&] {
                return windowTitle(preferences) == QStringLiteral("Tessarine Preferences - Sync");
            },
            400);
    }
    ASSERT_TRUE(onSync) << "the Sync pane could not be reached: "
                        << windowTitle(preferences).toStdString();

    // The share server's group, each field reached by its label's mnemonic
    // and finished with Return; the secrets go to the keyring.
    const struct {
        const char* mnemonic;
        QString text;
        QLatin1StringView setting; // empty for the keyring's secrets
    } fields[] = {{"alt+w", server.davAddress(), DefaultsKey::ShareServerAddress},
                  {"alt+l", server.publicAddress(), DefaultsKey::SharePublicAddress},
                  {"alt+u", kUser, DefaultsKey::ShareServerUser},
                  {"alt+p", kPassword, {}},
                  {"alt+e", kLinkSecret, {}}};
    for (const auto& field : fields) {
        ASSERT_TRUE(key(QString::fromLatin1(field.mnemonic)));
        ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(typeText(field.text));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        if (!field.setting.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return setting(field.setting) == field.text; }))
                << field.mnemonic << ": " << setting(field.setting).toStdString();
        }
    }
    // The secrets are written on a worker; the pane says when each is saved.
    waitFor([] { return false; }, 1500);
    screenshot(QStringLiteral("sync-pane.png"));

    // Share File... is the second item of the same submenu; the dialog takes
    // the folder's name.
    ASSERT_TRUE(app.openStatusMenu()) << "the tray menu did not open again";
    for (const char* name : {"Down", "Right", "Down", "Return"})
        key(QString::fromLatin1(name));
    QString chooser;
    ASSERT_TRUE(waitFor(
        [&] {
            chooser = windowNamed(QStringLiteral("^Share File$"), app.pid());
            return !chooser.isEmpty();
        },
        15000))
        << "no file dialog appeared";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), chooser});
    ASSERT_TRUE(typeText(folder));
    screenshot(QStringLiteral("share-chooser.png"));
    // The first Return may only close the name field's completions; once the
    // dialog has taken the folder it goes, and the sharing window comes.
    const QStringList dialogShown = windowsNamed(QStringLiteral("^Share File$"), app.pid());
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        ASSERT_TRUE(key(QStringLiteral("Return")));
        chosen = waitFor(
            [&] { return windowsNamed(QStringLiteral("^Share File$"), app.pid()) != dialogShown; },
            1500);
    }
    ASSERT_TRUE(chosen) << "the file dialog did not take the folder";

    // The sharing window walks its steps to the link, the clipboard's text;
    // pictures of the screen are taken all along and read afterwards.
    static const QRegularExpression linkPattern(
        QStringLiteral("^%1[^/?]+/Trip%20Notes\\.zip\\?md5=[A-Za-z0-9_-]+&expires=[0-9]+$")
            .arg(QRegularExpression::escape(server.publicAddress())));
    const QString pictures = TestSession::instance().root() + QStringLiteral("/steps");
    QDir().mkpath(pictures);
    const auto picture = [&](int index) {
        return QStringLiteral("%1/%2.png").arg(pictures).arg(index, 4, 10, QLatin1Char('0'));
    };
    int taken = 0;
    QString link;
    const bool linked = waitFor(
        [&] {
            runTool(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"), picture(taken++)});
            link = clipboardText();
            return linkPattern.match(link).hasMatch();
        },
        60000);
    ASSERT_TRUE(linked) << "clipboard: " << link.toStdString();
    // The console names none of the user's files.
    EXPECT_FALSE(app.errorOutput().contains(folder.toUtf8())) << app.errorOutput().constData();
    // The sharing window: the smallest window of that title (the file dialog
    // is gone by now) that is more than an icon.
    QRect sharing;
    for (const QString& window : windowsNamed(QStringLiteral("^Share File$"), app.pid())) {
        const QRect frame = windowGeometry(window);
        if (frame.width() < 200)
            continue; // the program's icon window
        if (sharing.isNull() || frame.width() * frame.height() < sharing.width() * sharing.height())
            sharing = frame;
    }
    ASSERT_FALSE(sharing.isNull()) << "the sharing window is not showing";
    // Its steps, picture by picture: the bar (the only blue in its band of
    // the window) walks to 30 while the folder is packed and grows with the
    // upload (often too fast to be seen here), then the link's text shows.
    // The apostrophe may be read as either kind.
    static const QRegularExpression doneText(
        QStringLiteral("The file.s Cloud link is now in Clip 0\\."));
    QList<int> bar; // the blue's width in pixels, 0 when there is none
    const auto showsDone = [&](int i) {
        const QImage window = QImage(picture(i)).copy(sharing);
        int left = window.width();
        int right = -1;
        for (int y = window.height() / 2; y < window.height() * 3 / 4; ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QColor c = window.pixelColor(x, y);
                if (c.blue() > 150 && c.blue() > c.red() + 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        bar << (right < 0 ? 0 : right - left + 1);
        if (right >= 0)
            return false;
        const QString large = pictures + QStringLiteral("/window.png");
        window.scaled(window.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32)
            .save(large);
        // One thread: Tesseract's waiting threads spin, which on a busy
        // machine makes it many times slower, past any sane time limit.
        qputenv("OMP_THREAD_LIMIT", "1");
        const QString text = QString::fromUtf8(
            runTool(QStringLiteral("tesseract"), {large, QStringLiteral("stdout")}, {}, 60000).out);
        qunsetenv("OMP_THREAD_LIMIT");
        return text.contains(doneText);
    };
    int doneAt = -1;
    for (int i = 0; i < taken && doneAt < 0; ++i)
        if (showsDone(i))
            doneAt = i;
    // The link is on the clipboard once the text is set, but the window draws
    // it on a later turn of its event loop, which a busy machine can put off
    // for a while: the screen is read until the text shows.
    if (doneAt < 0) {
        waitFor(
            [&] {
                runTool(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), picture(taken)});
                if (showsDone(taken++))
                    doneAt = taken - 1;
                return doneAt >= 0;
            },
            30000);
    }
    QString seen;
    for (int width : std::as_const(bar))
        seen += QString::number(width) + u' ';
    ASSERT_GE(doneAt, 1) << "the link's text was not seen; bar widths: " << seen.toStdString();
    bool walking = false;
    for (int i = 0; i < doneAt; ++i) {
        EXPECT_GE(bar.at(i), i > 0 ? bar.at(i - 1) : 0)
            << "the bar went back: " << seen.toStdString();
        // The bar spans the window but for its margins: 30 of 100 is
        // about a quarter of the window's width.
        walking = walking || (bar.at(i) > 0 && bar.at(i) * 100 <= sharing.width() * 28);
    }
    EXPECT_TRUE(walking) << "the bar's walk to 30 was not seen: " << seen.toStdString();

    // The link is the newest History clip, once, and one entry records the
    // copy.
    EXPECT_TRUE(waitFor([&] { return historyTexts().value(0) == link; }, 10000))
        << historyTexts().value(0).toStdString();
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(historyTexts().count(link), 1) << historyTexts().join(u'|').toStdString();
    ASSERT_EQ(sharedLinks().size(), 1);
    const QString copy = sharedLinks().first().toMap().value(QStringLiteral("URL")).toString();
    EXPECT_TRUE(copy.startsWith(server.davAddress())) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/Trip%20Notes.zip"))) << copy.toStdString();

    // Anyone with the link fetches the archive of the folder.
    const QString zip = TestSession::instance().root() + QStringLiteral("/fetched.zip");
    const Fetched fetched = fetch(link, zip);
    ASSERT_EQ(fetched.status, 200);
    ASSERT_TRUE(fetched.body.startsWith("PK"));
    const ToolResult listing =
        runTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\n"
                                "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                "    for i in z.infolist():\n"
                                "        if not i.is_dir(): print(i.filename)\n"),
                 zip});
    ASSERT_EQ(listing.exitCode, 0) << listing.err.constData();
    QStringList listed =
        QString::fromUtf8(listing.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    listed.sort();
    QStringList expected;
    for (const QString& name : files.keys())
        expected << QStringLiteral("Trip Notes/") + name;
    expected.sort();
    EXPECT_EQ(listed, expected);
    const QStringList stored = server.storedEntries();
    EXPECT_EQ(stored.filter(QStringLiteral(".zip")).size(), 1) << stored.join(u' ').toStdString();

    // The link's time is up while Tessarine is stopped: at its next start
    // the copy is removed from the server and the entry forgotten.
    EXPECT_TRUE(app.terminate());
    QVariantList entries = sharedLinks();
    ASSERT_EQ(entries.size(), 1);
    QVariantMap entry = entries.first().toMap();
    entry.insert(QStringLiteral("ExpirationDate"), QDateTime::currentDateTime().addSecs(-60));
    entries[0] = entry;
    writeSettings({{QString(DefaultsKey::QzSharedLink), entries}});

    TessarineProcess again;
    launch(again);
    EXPECT_TRUE(waitFor(
        [&] { return server.storedEntries().filter(QStringLiteral(".zip")).isEmpty(); }, 20000))
        << server.storedEntries().join(u' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return sharedLinks().isEmpty(); }, 10000));
    const Fetched after = fetch(link, zip);
    EXPECT_TRUE(after.status == 404 || after.status == 410) << after.status;
    EXPECT_FALSE(after.body.startsWith("PK"));
    EXPECT_TRUE(again.terminate());
}

// Sharing on the drive of this computer (no share server): one share leaves
// one clip of its link in History, the clipboard's text.
class LocalShareAcceptanceTest : public ProgramTest {};

TEST_F(LocalShareAcceptanceTest, OneShareLeavesOneClipOfItsLink)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::ShowURLClip, true);
    // The notice that such links open here only was read and put away.
    settings.insert(QStringLiteral("ShareLocalLinksNoticeSuppressed"), true);
    writeSettings(settings);
    const QString file = TestSession::instance().home() + QStringLiteral("/report.txt");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("quarterly figures\n");
    }
    TessarineProcess app;
    launch(app);

    const ToolResult shared =
        runTool(builtProgram(QStringLiteral("tessarine-share")), {file}, {}, 30000);
    ASSERT_EQ(shared.exitCode, 0) << shared.err.constData();
    const auto isLink = [](const QString& text) {
        return text.startsWith(QStringLiteral("file://")) &&
               text.endsWith(QStringLiteral("/report.zip"));
    };
    ASSERT_TRUE(waitFor([&] { return isLink(historyTexts().value(0)); }, 30000))
        << historyTexts().join(u'|').toStdString();
    const QString link = historyTexts().value(0);
    EXPECT_TRUE(waitFor([&] { return clipboardText() == link; }, 5000))
        << clipboardText().toStdString();
    // The engine polls ten times a second: a second capture of the link
    // would have come by now.
    waitFor([] { return false; }, 1500);
    const QStringList texts = historyTexts();
    EXPECT_EQ(std::count_if(texts.cbegin(), texts.cend(), isLink), 1)
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(app.terminate());
}

} // namespace
