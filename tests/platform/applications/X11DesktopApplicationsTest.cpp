#include "platform/applications/X11DesktopApplications.h"
#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"
#include "WindowInFront.h"
#include "tests/platform/keyboard/GtkScript.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QString applicationsDir()
{
    return TestSession::instance().dataHome() + QStringLiteral("/applications");
}

QString openLog()
{
    return TestSession::instance().root() + QStringLiteral("/opened-with.log");
}

void writeFile(const QString& path, const QByteArray& data,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    file.setPermissions(permissions);
}

// The window id xprop reports as the active one.
quint32 activeWindowByXprop()
{
    const ToolResult result = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QString id = QString::fromLatin1(result.out).section(QLatin1Char('#'), 1).trimmed();
    return id.section(QLatin1Char(','), 0, 0).toUInt(nullptr, 16);
}

class X11DesktopApplicationsTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        QDir().mkpath(applicationsDir());
        const QString icon = TestSession::instance().root() + QStringLiteral("/probe-icon.png");
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkMagenta);
        image.save(icon, "PNG");
        const QString recorder = TestSession::instance().root() + QStringLiteral("/record-open");
        writeFile(recorder,
                  "#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$*\" >> '" +
                      openLog().toUtf8() + "'\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(applicationsDir() + QStringLiteral("/xmessage-probe.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Probe Message\nExec=xmessage\n"
                  "StartupWMClass=Xmessage\nIcon=" +
                      icon.toUtf8() + "\n");
        writeFile(applicationsDir() + QStringLiteral("/org.example.GtkProbe.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Gtk Probe\nExec=python3\n");
        for (const char* name : {"editor", "viewer"})
            writeFile(applicationsDir() + QStringLiteral("/tessarine-test-%1.desktop").arg(name),
                      "[Desktop Entry]\nType=Application\nName=Test " + QByteArray(name) +
                          "\nExec=" + recorder.toUtf8() + " %F\nMimeType=text/plain;\n");
        // As a package installation does: the index of which entry opens what.
        runTool(QStringLiteral("update-desktop-database"), {applicationsDir()});
    }

protected:
    X11DesktopApplications desktopApps;

    // An xmessage window in front.
    Program startXmessage(const QString& name)
    {
        Program program(startTool(QStringLiteral("xmessage"),
                                  {QStringLiteral("-name"), name, QStringLiteral("probe")}));
        EXPECT_TRUE(bringToFront(desktopApps, [&](const RunningApplication& running) {
            return running.wmInstance == name;
        }));
        return program;
    }
};

} // namespace

TEST_F(X11DesktopApplicationsTest, FrontmostApplicationIsNamedByItsDesktopEntry)
{
    Program xmessage = startXmessage(QStringLiteral("probe-one"));
    const std::optional<RunningApplication> front = desktopApps.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->application.name, QStringLiteral("xmessage-probe"));
    EXPECT_EQ(front->application.appId, QStringLiteral("xmessage-probe.desktop"));
    EXPECT_EQ(front->application.url,
              applicationsDir() + QStringLiteral("/xmessage-probe.desktop"));
    EXPECT_EQ(front->application.displayName, QStringLiteral("Probe Message"));
    EXPECT_EQ(front->wmClass, QStringLiteral("Xmessage"));
    // The window is the one the window manager reports as active.
    EXPECT_EQ(front->window, activeWindowByXprop());
    EXPECT_FALSE(desktopApps.icon(front->application).isNull());
}

TEST_F(X11DesktopApplicationsTest, GtkApplicationIsFoundByItsApplicationId)
{
    Program gtk(
        startTool(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import gi, sys\n"
                                  "gi.require_version('Gtk', '3.0')\n"
                                  "from gi.repository import Gtk\n"
                                  "app = Gtk.Application(application_id='org.example.GtkProbe')\n"
                                  "def activate(a):\n"
                                  "    w = Gtk.ApplicationWindow(application=a)\n"
                                  "    w.set_title('probe'); w.show_all(); w.present()\n"
                                  "app.connect('activate', activate)\n"
                                  "app.run([])\n")}));
    std::optional<RunningApplication> front;
    ASSERT_TRUE(waitFor(
        [&] {
            front = desktopApps.frontmostApplication();
            return front && front->pid == gtk->processId();
        },
        15000));
    EXPECT_EQ(front->application.name, QStringLiteral("org.example.GtkProbe"));
    EXPECT_EQ(front->application.displayName, QStringLiteral("Gtk Probe"));
}

TEST_F(X11DesktopApplicationsTest, ProgramWithoutDesktopEntryAndTheLastForeignApplication)
{
    Program xmessage = startXmessage(QStringLiteral("probe-two"));
    int changes = 0;
    QObject::connect(&desktopApps, &DesktopApplications::frontmostApplicationChanged,
                     [&] { ++changes; });

    QWidget window;
    window.resize(200, 100);
    window.show();
    std::optional<RunningApplication> front;
    ASSERT_TRUE(waitFor(
        [&] {
            front = desktopApps.frontmostApplication();
            return front && front->pid == QCoreApplication::applicationPid();
        },
        10000));
    // No desktop entry: the window's class names it, the executable locates it.
    EXPECT_EQ(front->application.name, front->wmClass);
    EXPECT_FALSE(front->application.name.isEmpty());
    EXPECT_EQ(front->application.url,
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_TRUE(front->application.appId.isEmpty());
    // Our own window in front: the application before it is remembered.
    ASSERT_TRUE(desktopApps.lastForeignApplication());
    EXPECT_EQ(desktopApps.lastForeignApplication()->wmInstance, QStringLiteral("probe-two"));
    EXPECT_TRUE(waitFor([&] { return changes > 0; }));

    // Giving the focus back. The window manager may act on a competing
    // activation of our own window after ours, so the request is repeated.
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000));
    const RunningApplication previous = *desktopApps.lastForeignApplication();
    bool back = false;
    for (int attempt = 0; attempt < 3 && !back; ++attempt) {
        ASSERT_TRUE(desktopApps.activateApplication(previous));
        back = waitFor(
            [&] {
                front = desktopApps.frontmostApplication();
                return front && front->wmInstance == QStringLiteral("probe-two");
            },
            3000);
    }
    ASSERT_TRUE(back);
    EXPECT_EQ(activeWindowByXprop(), front->window);
}

TEST_F(X11DesktopApplicationsTest, RunningApplicationsHaveOneEntryEach)
{
    Program first = startXmessage(QStringLiteral("probe-three"));
    QWidget window;
    window.show();
    QWidget second;
    second.show();
    ASSERT_TRUE(waitFor(
        [&] {
            int ours = 0;
            bool xmessage = false;
            for (const RunningApplication& running : desktopApps.runningApplications()) {
                ours += running.pid == QCoreApplication::applicationPid();
                xmessage = xmessage || running.wmInstance == QStringLiteral("probe-three");
            }
            return ours == 1 && xmessage;
        },
        10000));
}

TEST_F(X11DesktopApplicationsTest, OpensLinksAndFilesThroughXdgOpen)
{
    TestSession::instance().clearOpenedRequests();
    const QString file = TestSession::instance().root() + QStringLiteral("/a file.txt");
    writeFile(file, "text");
    EXPECT_TRUE(desktopApps.openUrl(QUrl(QStringLiteral("https://example.org/a b?q=1"))));
    EXPECT_TRUE(desktopApps.openFile(file));
    EXPECT_FALSE(desktopApps.openUrl(QUrl()));
    EXPECT_FALSE(desktopApps.openUrl(QUrl(QStringLiteral("no scheme"))));
    EXPECT_FALSE(desktopApps.openFile(file + QStringLiteral(".missing")));
    ASSERT_TRUE(
        waitFor([] { return TestSession::instance().openedRequests().size() == 2; }, 10000));
    const QStringList requests = TestSession::instance().openedRequests();
    EXPECT_TRUE(requests.contains(QStringLiteral("xdg-open\thttps://example.org/a%20b?q=1")))
        << requests.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(requests.contains(QStringLiteral("xdg-open\t") + file));
}

TEST_F(X11DesktopApplicationsTest, ALinkThatCannotBeOpenedIsNamedWithoutItsPassword)
{
    ConsoleCapture console;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", TestSession::instance().root().toUtf8() + "/no-programs-here");
    const bool opened =
        desktopApps.openUrl(QUrl(QStringLiteral("https://someone:hunter2@example.org/inbox")));
    qputenv("PATH", path);
    EXPECT_FALSE(opened);
    ASSERT_EQ(console.lines().size(), 1) << console.lines().join(u'|').toStdString();
    EXPECT_TRUE(console.lines().first().contains(QLatin1String("example.org/inbox")));
    EXPECT_FALSE(console.lines().first().contains(QLatin1String("hunter2")));
}

TEST_F(X11DesktopApplicationsTest, ApplicationsForAFileAndTheDefaultOne)
{
    const QString file = TestSession::instance().root() + QStringLiteral("/sample.txt");
    writeFile(file, "This is a sample.\n");
    QStringList ids;
    for (const ApplicationInfo& application : desktopApps.applicationsForFile(file))
        ids.append(application.appId);
    EXPECT_TRUE(ids.contains(QStringLiteral("tessarine-test-editor.desktop")))
        << ids.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral("tessarine-test-viewer.desktop")));

    for (const char* name : {"viewer", "editor"}) {
        const std::optional<ApplicationInfo> application =
            desktopApps.application(QStringLiteral("tessarine-test-%1").arg(name));
        ASSERT_TRUE(application);
        ASSERT_TRUE(
            desktopApps.setDefaultApplication(*application, QStringLiteral("public.plain-text")));
        ASSERT_TRUE(desktopApps.defaultApplicationForFile(file));
        EXPECT_EQ(desktopApps.defaultApplicationForFile(file)->appId, application->appId);
        QFile mimeapps(TestSession::instance().configHome() + QStringLiteral("/mimeapps.list"));
        ASSERT_TRUE(mimeapps.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            mimeapps.readAll().contains(QByteArray("text/plain=" + application->appId.toUtf8())));
    }
    EXPECT_FALSE(desktopApps.setDefaultApplication(
        *desktopApps.application("tessarine-test-editor"), QStringLiteral("public.unknown")));
}

TEST_F(X11DesktopApplicationsTest, OpensAFileWithAChosenApplication)
{
    QFile::remove(openLog());
    const QString file = TestSession::instance().root() + QStringLiteral("/open me.txt");
    writeFile(file, "x");
    const std::optional<ApplicationInfo> editor =
        desktopApps.application(QStringLiteral("Test editor"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(desktopApps.openFileWithApplication(file, *editor));
    QByteArray log;
    ASSERT_TRUE(waitFor(
        [&] {
            QFile opened(openLog());
            log = opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
            return !log.isEmpty();
        },
        10000));
    EXPECT_EQ(log, "record-open " + file.toUtf8() + "\n");
}

TEST_F(X11DesktopApplicationsTest, InstalledApplicationsAndLookups)
{
    QStringList names;
    for (const ApplicationInfo& application : desktopApps.installedApplications())
        names.append(application.name);
    EXPECT_TRUE(names.contains(QStringLiteral("xmessage-probe")));
    EXPECT_TRUE(names.contains(QStringLiteral("tessarine-test-viewer")));
    const QString path = applicationsDir() + QStringLiteral("/tessarine-test-viewer.desktop");
    ASSERT_TRUE(desktopApps.application(path));
    EXPECT_EQ(desktopApps.application(path)->name, QStringLiteral("tessarine-test-viewer"));
    EXPECT_FALSE(desktopApps.application(QStringLiteral("no-such-application")));
    EXPECT_FALSE(
        desktopApps.iconForFile(applicationsDir() + QStringLiteral("/xmessage-probe.desktop"))
            .isNull());
}

// The applications a test sees are the ones it writes, whatever the machine
// has installed (the Exclude pane lists them all).
TEST_F(X11DesktopApplicationsTest, TheSessionListsOnlyTheApplicationsItsTestsInstall)
{
    QStringList ids;
    for (const ApplicationInfo& application : desktopApps.installedApplications())
        ids.append(application.appId);
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("org.example.GtkProbe.desktop"),
                                QStringLiteral("tessarine-test-editor.desktop"),
                                QStringLiteral("tessarine-test-viewer.desktop"),
                                QStringLiteral("xmessage-probe.desktop")}));
}

// The tray bar (trayer, a dock that reserves no room of its own) is a panel
// where it stands: along the top edge, at its right end; an ordinary
// window is none.
TEST_F(X11DesktopApplicationsTest, TheTrayBarIsAPanelAndAnOrdinaryWindowIsNot)
{
    ASSERT_TRUE(TestSession::instance().startTrayHost());
    Program message = startXmessage(QStringLiteral("not-a-panel"));
    QList<QRect> panels;
    ASSERT_TRUE(waitFor(
        [&] {
            panels = desktopApps.panels();
            return !panels.isEmpty();
        },
        10000));
    ASSERT_EQ(panels.size(), 1);
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(panels.first().top(), screen.top());
    EXPECT_EQ(panels.first().right(), screen.right());
    EXPECT_EQ(panels.first().height(), 24);
}

// i3 publishes no work area and lists no dock among its clients: its bar and
// the other docks are found in the window tree all the same, each where it
// stands, and the room a panel reserves at an edge (more than it shows, as a
// panel that hides itself does) is a panel too.
TEST_F(X11DesktopApplicationsTest, UnderI3TheDocksItListsNotAndTheRoomTheyReserveArePanels)
{
    const QString config = TestSession::instance().root() + QStringLiteral("/i3-panels/config");
    QDir().mkpath(QFileInfo(config).absolutePath());
    writeFile(config, "# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\n"
                      "bar {\n  position bottom\n  tray_output none\n}\n");
    ASSERT_TRUE(TestSession::instance().replaceWindowManager({"i3", "-c", config.toStdString()}));
    const auto backToOpenbox = qScopeGuard([] {
        EXPECT_TRUE(TestSession::instance().replaceWindowManager({"openbox", "--sm-disable"}));
    });
    GtkScript panel(QStringLiteral(TESSARINE_DOCK_PANEL_SCRIPT),
                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--height"),
                     QStringLiteral("6"), QStringLiteral("--strut"), QStringLiteral("32")});
    ASSERT_TRUE(panel.readReply(20000).value(QStringLiteral("ready")).toBool());

    const QRect screen(0, 0, 1600, 1000);
    const auto isBar = [&](const QRect& frame) {
        return frame.width() == screen.width() && frame.bottom() == screen.bottom() &&
               frame.height() > 0 && frame.height() < 60;
    };
    QList<QRect> panels;
    EXPECT_TRUE(waitFor(
        [&] {
            panels = desktopApps.panels();
            return std::any_of(panels.begin(), panels.end(), isBar) &&
                   panels.contains(QRect(0, 0, 1600, 32));
        },
        10000))
        << QDebug::toString(panels).toStdString();
    // The panel's own window, six high among the docks at the top, is one
    // as well.
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [](const QRect& frame) {
        return frame.width() == 1600 && frame.height() == 6 && frame.top() < 100;
    })) << QDebug::toString(panels).toStdString();
}
