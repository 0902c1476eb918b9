#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QProcess>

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

TEST(ApplicationWithoutDisplay, SaysWhatIsMissing)
{
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    app.setProcessEnvironment(environment);
    app.start(builtProgram(QStringLiteral("Tessarine")), {});
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_TRUE(app.readAllStandardError().contains("X11 display"));
}

} // namespace
