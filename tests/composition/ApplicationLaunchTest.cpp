#include "ProcessMaps.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

class ApplicationLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSession::instance().startTrayHost());
        forgetEverything();
    }

    void TearDown() override
    {
        if (m_app && m_app->state() != QProcess::NotRunning) {
            m_app->kill();
            m_app->waitForFinished(5000);
        }
    }

    void launch()
    {
        m_app = std::make_unique<QProcess>();
        m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app->start(builtProgram(QStringLiteral("Tessarine")), {});
        ASSERT_TRUE(m_app->waitForStarted(10000));
    }

    QVector<X11Probe::Window> waitForTrayIcon()
    {
        QVector<X11Probe::Window> icons;
        waitFor(
            [&] {
                icons = X11Probe::trayIconsOf(m_app->processId());
                return !icons.isEmpty();
            },
            15000);
        return icons;
    }

    std::unique_ptr<QProcess> m_app;
};

TEST_F(ApplicationLaunchTest, ShowsTrayIconAndQuitsOnSigterm)
{
    launch();
    const auto icons = waitForTrayIcon();
    ASSERT_FALSE(icons.isEmpty()) << "no tray icon appeared in the tray host";
    EXPECT_GT(icons.first().geometry.width(), 0);

    ::kill(static_cast<pid_t>(m_app->processId()), SIGTERM);
    ASSERT_TRUE(m_app->waitForFinished(10000));
    EXPECT_EQ(m_app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app->exitCode(), 0);
}

// A script's timeout (SIGTERM) or Ctrl+C (SIGINT) ends a second copy at once,
// its "already running" alert with it, with the status of a refused copy;
// the first copy runs on.
TEST_F(ApplicationLaunchTest, ASignalEndsASecondCopyAndItsAlertAtOnce)
{
    launch();
    ASSERT_FALSE(waitForTrayIcon().isEmpty()) << "no tray icon appeared in the tray host";
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        TessarineProcess second;
        ASSERT_TRUE(second.start());
        ASSERT_FALSE(second.waitForWindow().isEmpty()) << "no alert was shown";
        ::kill(static_cast<pid_t>(second.pid()), signalNumber);
        ASSERT_TRUE(second.waitForFinished(5000)) << "the alert waits for a click";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
    }
    EXPECT_EQ(m_app->state(), QProcess::Running);
    EXPECT_FALSE(waitForTrayIcon().isEmpty());
}

// The program started again while the last one is still quitting (it waits
// for its web helper to end, which is slow) runs once that one has ended:
// it said it was already running and stopped, so that starting it again
// right after quitting it did nothing.
TEST_F(ApplicationLaunchTest, StartedWhileTheLastQuitsItRunsOnceThatHasEnded)
{
    TessarineProcess last;
    ASSERT_TRUE(last.start());
    ASSERT_TRUE(last.openStatusMenu()) << "the tray menu did not open";
    // "Tessarine AI", the fourth item of the first item's submenu, starts the
    // web helper.
    for (const char* key : {"Down", "Right", "Down", "Down", "Down", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    qint64 helper = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            helper =
                ProcessMaps::childrenNamed(last.pid(), QStringLiteral("tessarine-web")).value(0);
            return helper != 0;
        },
        30000))
        << "no web helper was started";
    ::kill(pid_t(helper), SIGSTOP);
    const auto endHelper = qScopeGuard([helper] { ::kill(pid_t(helper), SIGKILL); });

    ::kill(pid_t(last.pid()), SIGTERM);
    TessarineProcess next;
    ASSERT_TRUE(next.start(true));
    // It says it waits, or (on a machine slow to start it) runs once the
    // last has ended; it shows no alert.
    ASSERT_TRUE(waitFor(
        [&] {
            return next.errorOutput().contains("still quitting") || !next.isRunning() ||
                   !X11Probe::visibleWindowsOf(next.pid()).isEmpty() ||
                   !X11Probe::trayIconsOf(next.pid()).isEmpty();
        },
        30000));
    const QVector<X11Probe::Window> shown = X11Probe::visibleWindowsOf(next.pid());
    ASSERT_TRUE(shown.isEmpty()) << "it showed the alert \""
                                 << windowName(shown.value(0).id).toStdString() << "\"";
    ASSERT_TRUE(next.isRunning()) << next.errorOutput().constData();

    // A script's timeout ends a copy that waits at once, with the status of
    // a refused copy.
    TessarineProcess third;
    ASSERT_TRUE(third.start(true));
    ASSERT_TRUE(waitFor(
        [&] {
            return third.errorOutput().contains("still quitting") || !third.isRunning() ||
                   !X11Probe::visibleWindowsOf(third.pid()).isEmpty();
        },
        30000));
    ::kill(pid_t(third.pid()), SIGTERM);
    ASSERT_TRUE(third.waitForFinished(5000)) << third.errorOutput().constData();
    EXPECT_EQ(third.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.exitCode(), 1);

    ASSERT_TRUE(last.waitForFinished(30000)) << "the last one did not end";
    EXPECT_EQ(last.process().exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(next.waitForTrayIcon().isEmpty()) << next.errorOutput().constData();
    EXPECT_TRUE(X11Probe::visibleWindowsOf(next.pid()).isEmpty());
    EXPECT_TRUE(next.terminate());
}

TEST_F(ApplicationLaunchTest, QuitFromTheTrayMenuEndsTheApplication)
{
    TessarineProcess app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openStatusMenu()) << "the tray menu did not open";
    // The first item's submenu ends with "Quit...".
    for (const char* key : {"Down", "Right", "Up", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

TEST_F(ApplicationLaunchTest, ADamagedStoreIsMovedAsideAndTheProgramEnds)
{
    const QString data = TestSession::instance().dataHome() + QStringLiteral("/Tessarine");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Store")));
    {
        QFile damaged(data + QStringLiteral("/Store/Tessarine.sqlite"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        QByteArray noise(64 * 1024, '\0');
        quint32 seed = 17;
        for (char& byte : noise) {
            seed = seed * 1664525u + 1013904223u;
            byte = char(seed >> 24);
        }
        damaged.write(noise);
    }

    TessarineProcess app;
    ASSERT_TRUE(app.start());
    const QVector<X11Probe::Window> alert = app.waitForWindow();
    ASSERT_FALSE(alert.isEmpty()) << "no alert was shown";
    EXPECT_TRUE(X11Probe::trayIconsOf(app.pid()).isEmpty());
    // After "OK" the program has ended, with a failure.
    ASSERT_TRUE(app.answerAlertUntilEnd(alert.first())) << "the program runs on without a store";
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/Store/Tessarine.sqlite")));
    const QStringList aside = QDir(data).entryList({QStringLiteral("Store?*")}, QDir::Dirs);
    EXPECT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();

    // The launch the alert asks for starts on a fresh store.
    TessarineProcess again;
    ASSERT_TRUE(again.start());
    EXPECT_FALSE(again.waitForTrayIcon().isEmpty()) << "the next launch did not start";
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/Store/Tessarine.sqlite")));
    EXPECT_TRUE(again.terminate());
}

TEST(ApplicationWithoutDisplay, SaysWhatIsMissing)
{
    struct Case {
        const char* display;
        const char* waylandDisplay;
        const char* message;
    };
    // A display number no server has: the private X server of this test is
    // well below it.
    const Case cases[] = {
        {nullptr, nullptr, "needs an X11 display, and DISPLAY is not set"},
        {nullptr, "wayland-0", "this is a Wayland session"},
        {":987", nullptr, "can't open the X11 display \":987\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        if (c.waylandDisplay)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                               QString::fromLatin1(c.waylandDisplay));
        app.setProcessEnvironment(environment);
        app.start(builtProgram(QStringLiteral("Tessarine")), {});
        ASSERT_TRUE(app.waitForFinished(10000));
        EXPECT_EQ(app.exitCode(), 1);
        const QByteArray error = app.readAllStandardError();
        EXPECT_TRUE(error.contains(c.message)) << error.constData();
        // One line, and nothing of the application was started.
        EXPECT_EQ(error.count('\n'), 1) << error.constData();
    }
}

} // namespace
