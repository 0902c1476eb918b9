#include "platform/dbus/SingleInstance.h"

#include "TestSession.h"
#include "Tools.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }

    // Starts `count` probes at once and waits until each has answered.
    std::vector<std::unique_ptr<QProcess>> launch(int count, const QString& name)
    {
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < count; ++i)
            probes.emplace_back(
                startTool(builtProgram(QStringLiteral("single_instance_probe")), {name}));
        for (auto& probe : probes) {
            EXPECT_TRUE(waitFor(
                [&] { return probe->canReadLine() || probe->state() == QProcess::NotRunning; },
                20000));
        }
        return probes;
    }

    static QStringList answers(std::vector<std::unique_ptr<QProcess>>& probes)
    {
        QStringList result;
        for (auto& probe : probes)
            result << QString::fromUtf8(probe->readLine()).trimmed();
        return result;
    }

    static void finish(std::vector<std::unique_ptr<QProcess>>& probes)
    {
        for (auto& probe : probes) {
            probe->terminate();
            if (probe->state() != QProcess::NotRunning)
                EXPECT_TRUE(probe->waitForFinished(10000));
        }
    }
};

TEST_F(SingleInstanceTest, OfSimultaneousLaunchesExactlyOneRuns)
{
    const QString name = QStringLiteral("com.corvalstone.Tessarine");
    auto probes = launch(8, name);
    const QStringList said = answers(probes);
    EXPECT_EQ(said.filter(QStringLiteral("primary")).size(), 1) << said.join('|').toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("running")).size(), 7) << said.join('|').toStdString();

    // The bus names the primary as the owner of the name, as gdbus sees it.
    const QString primaryLine = said.filter(QStringLiteral("primary")).value(0);
    const QString uniqueName = primaryLine.section(QLatin1Char(' '), 1, 1);
    const ToolResult owner =
        runTool(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                 "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetNameOwner", name});
    EXPECT_TRUE(owner.out.contains(uniqueName.toUtf8())) << owner.out.constData();
    finish(probes);
}

TEST_F(SingleInstanceTest, TheNameIsFreedWhenTheOwnerExits)
{
    const QString name = QStringLiteral("com.corvalstone.TessarineTest.Exit");
    auto first = launch(1, name);
    EXPECT_TRUE(answers(first).first().startsWith("primary"));
    auto second = launch(1, name);
    EXPECT_EQ(answers(second).first(), "running");
    first.front()->kill(); // however the owner ends, the bus frees its name
    first.front()->waitForFinished(5000);
    ASSERT_TRUE(waitFor(
        [&] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
        },
        5000));
    auto third = launch(1, name);
    EXPECT_TRUE(answers(third).first().startsWith("primary"));
    finish(third);
    finish(second);
}

TEST_F(SingleInstanceTest, WithoutABusALockFileDoesTheSameJob)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QString name = QStringLiteral("com.corvalstone.TessarineTest.NoBus");
    auto probes = launch(4, name);
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    const QStringList said = answers(probes);
    EXPECT_EQ(said.filter(QStringLiteral("primary")).size(), 1) << said.join('|').toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("lockfile")).size(), 4) << said.join('|').toStdString();
    finish(probes);
}

TEST_F(SingleInstanceTest, AskingTwiceInOneProcessKeepsTheAnswer)
{
    SingleInstance instance(QStringLiteral("com.corvalstone.TessarineTest.InProcess"));
    EXPECT_EQ(instance.acquire(), SingleInstance::Outcome::Primary);
    EXPECT_EQ(instance.acquire(), SingleInstance::Outcome::Primary);
    EXPECT_TRUE(instance.isPrimary());
    EXPECT_FALSE(instance.usedLockFile());
}

} // namespace
