/*
 * Checks that of several copies of the program one becomes primary, by starting the probe program
 * as separate processes and reading the line each prints. launch() starts them and waits for their
 * answers, answers() takes those lines and finish() ends the processes, so tests call them in that
 * order. A primary probe sleeps after answering and so holds the name while a test starts further
 * copies. The tests use different bus names, which keeps a probe of one from answering another.
 */
#include "platform/dbus/SingleInstance.h"

#include "TestSession.h"
#include "Tools.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }

    // Starts `count` probes at once and waits until each has answered.
    std::vector<std::unique_ptr<QProcess>> launch(int count, const QString& name,
                                                  const QStringList& options = {})
    {
        // All probes are started before the first wait, so that their requests for the name
        // overlap; waiting inside the first loop would make them take turns.
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < count; ++i)
            probes.emplace_back(startTool(builtProgram(QStringLiteral("single_instance_probe")),
                                          QStringList{name} + options));
        for (auto& probe : probes) {
            EXPECT_TRUE(waitFor(
                [&] { return probe->canReadLine() || probe->state() == QProcess::NotRunning; },
                20000));
        }
        return probes;
    }

    // readLine() takes the line out of the process's buffer, so a second call for the same probes
    // would not give it again. A probe that died silently yields an empty string, which matches
    // neither answer.
    static QStringList answers(std::vector<std::unique_ptr<QProcess>>& probes)
    {
        QStringList result;
        for (auto& probe : probes)
            result << QString::fromUtf8(probe->readLine()).trimmed();
        return result;
    }

    // A primary would sleep on for up to a minute and is stopped by terminate(). A probe that
    // answered "running" may have ended by itself, and waitForFinished() returns false for such a
    // process, hence the state check.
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
    // Field 1 between spaces: from a line such as "primary :1.42" this takes ":1.42".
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
    // That the process is gone does not mean the bus has handled the closed connection yet, so the
    // third copy starts only after the bus reports the name as free.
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

// A copy started while the owner of the name quits, or after the owner has
// ended but before the bus has freed its name, waits for it to go and then
// runs: it stopped as a second copy, so that starting the program again
// right after quitting it did nothing.
TEST_F(SingleInstanceTest, AStartWhileTheOwnerQuitsRunsOnceItHasEnded)
{
    const struct {
        const char* what;
        const char* option;
    } cases[] = {
        {"the owner is quitting", "quitting"},
        {"the owner has ended, its connection still open", "ends-first"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("com.corvalstone.TessarineTest.Again%1").arg(++round);
        auto owner = launch(1, name, {QString::fromLatin1(c.option)});
        const QString said = answers(owner).first();
        ASSERT_TRUE(said.startsWith("primary")) << said.toStdString();
        // Ended by now, in the second case: only its child holds the
        // connection.
        pid_t child = pid_t(said.section(QStringLiteral(" child "), 1).toInt());
        // Runs twice on the normal path, once by hand and once from the guard. Setting child to 0
        // keeps the second run from signalling a process id that may by then belong to another
        // process.
        const auto endOwner = [&] {
            if (child > 0)
                ::kill(child, SIGKILL);
            child = 0;
            owner.front()->kill();
            owner.front()->waitForFinished(5000);
        };
        const auto ended = qScopeGuard(endOwner);
        // A "quitting" owner prints no child part, so the text taken for the id is empty, converts
        // to 0 and skips this wait.
        if (child > 0)
            ASSERT_TRUE(
                waitFor([&] { return owner.front()->state() == QProcess::NotRunning; }, 10000));

        // Not started with launch(), which would wait for an answer that is due only after the
        // owner has ended.
        std::unique_ptr<QProcess> starting(
            startTool(builtProgram(QStringLiteral("single_instance_probe")), {name}));
        QByteArray told;
        ASSERT_TRUE(waitFor(
            [&] {
                told += starting->readAllStandardError();
                return told.contains("still quitting") || starting->canReadLine() ||
                       starting->state() == QProcess::NotRunning;
            },
            20000));
        // The readLine() in the message runs only when the check fails, so it takes no line away
        // otherwise.
        EXPECT_FALSE(starting->canReadLine()) << starting->readLine().constData();
        EXPECT_TRUE(told.contains("still quitting")) << told.constData();

        endOwner();
        ASSERT_TRUE(waitFor(
            [&] { return starting->canReadLine() || starting->state() == QProcess::NotRunning; },
            20000));
        EXPECT_TRUE(starting->readLine().startsWith("primary"));
        starting->kill();
        starting->waitForFinished(5000);
    }
}

// An owner that is still quitting when the starting copy has waited long
// enough: the starting copy stops as a second copy, and says why.
TEST_F(SingleInstanceTest, AnOwnerThatNeverEndsItsQuittingStopsTheStartingCopyInTheEnd)
{
    const QString name = QStringLiteral("com.corvalstone.TessarineTest.Stuck");
    auto owner = launch(1, name, {QStringLiteral("quitting")});
    ASSERT_TRUE(answers(owner).first().startsWith("primary"));
    // The limit of 1500 ms appears as 1 s in the expected message, which gives whole seconds.
    auto starting = launch(1, name, {QStringLiteral("wait-ms=1500")});
    EXPECT_EQ(answers(starting).first(), "running");
    const QByteArray told = starting.front()->readAllStandardError();
    EXPECT_TRUE(told.contains("did not end within 1 s of quitting")) << told.constData();
    EXPECT_EQ(owner.front()->state(), QProcess::Running);
    finish(starting);
    finish(owner);
}

TEST_F(SingleInstanceTest, WithoutABusALockFileDoesTheSameJob)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QString name = QStringLiteral("com.corvalstone.TessarineTest.NoBus");
    auto probes = launch(4, name);
    // launch() returns once the probes have answered, so the unreachable address is no longer
    // needed and later tests get the real one back.
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    const QStringList said = answers(probes);
    EXPECT_EQ(said.filter(QStringLiteral("primary")).size(), 1) << said.join('|').toStdString();
    // Both kinds of answer carry the lockfile suffix, so it is counted 4 times and "primary" once.
    EXPECT_EQ(said.filter(QStringLiteral("lockfile")).size(), 4) << said.join('|').toStdString();
    finish(probes);
}

TEST_F(SingleInstanceTest, AskingTwiceInOneProcessKeepsTheAnswer)
{
    SingleInstance instance(QStringLiteral("com.corvalstone.TessarineTest.InProcess"));
    EXPECT_EQ(instance.acquire(), SingleInstance::Outcome::Primary);
    // The name already belongs to this process here; a second request must not mistake its own
    // hold on it for another copy's.
    EXPECT_EQ(instance.acquire(), SingleInstance::Outcome::Primary);
    EXPECT_TRUE(instance.isPrimary());
    EXPECT_FALSE(instance.usedLockFile());
}

} // namespace
