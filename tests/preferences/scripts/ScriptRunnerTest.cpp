// Runs of user scripts on the real interpreters.

#include "preferences/scripts/ScriptRunner.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "platform/core/UserEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Every test gets its own folder tree and runner. The members are built in the order they are
// declared, each from the one before it: the temporary folder, the roots in it, the temporary
// files, then the runner. Moving one would hand an unbuilt object to the next.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Static, because the constructor calls it while the fixture is still being built; it uses
    // nothing but the path it is given. All roots lie inside the test's own folder, so a run
    // leaves the user's folders alone.
    static AppFolders::Roots roots(const QString& folder)
    {
        AppFolders::Roots roots;
        roots.dataHome = folder + QStringLiteral("/data");
        roots.runtimeDir = folder + QStringLiteral("/run");
        roots.tempDir = folder + QStringLiteral("/tmp");
        QDir().mkpath(roots.runtimeDir);
        return roots;
    }
    ScriptRunnerTest() : folders(roots(dir.path())), files(folders), runner(files) {}

    // Runs to the end; the result, or "<no result>" after the wait.
    QString run(const QString& source, const QString& type, const QString& input,
                int waitMs = 20'000)
    {
        QString shown = QStringLiteral("<no result>");
        bool done = false;
        QEventLoop loop;
        // Connected before the run starts, because a run that fails at once may report its result
        // inside run() itself.
        const auto connection =
            QObject::connect(&runner, &ScriptRunner::finished, [&](const QString& text) {
                shown = text;
                done = true;
                loop.quit();
            });
        runner.run(source, type, input);
        // A quit() sent before exec() is lost, so entering the loop after an early result would
        // wait out the whole time. The flag avoids that.
        if (!done) {
            // The loop is the timer's context, so a wait that is still pending ends with the loop
            // when this method returns.
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // The lambda refers to local variables; a result that came after the wait would otherwise
        // write to them once they are gone.
        QObject::disconnect(connection);
        return shown;
    }
    // The scripts' temporary files have names that start with a dot, so without the Hidden filter
    // the list would be empty even when files were left behind.
    QStringList leftFiles() const
    {
        return QDir(folders.privateTemporaryFolder())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    AppFolders folders;
    TemporaryFiles files;
    ScriptRunner runner;
};

TEST_F(ScriptRunnerTest, TheScriptGetsItsInputAndItsOutputIsShown)
{
    struct Case {
        const char* what;
        QString type;
        QString source;
        QString input;
        QString shown;
    };
    // The empty input still gives two arguments, the script's own name and an empty string, hence
    // "2 ''". Curly quotes are a syntax error in Python, so "hi" appears only if they are made
    // straight before the run. With text on both streams only the standard output is shown.
    const Case cases[] = {
        {"reversed", "Python", "import sys\nprint(sys.argv[1][::-1], end='')", "abc", "cba"},
        {"an empty input is an empty argument", "Python",
         "import sys\nprint(len(sys.argv), repr(sys.argv[1]), end='')", "", "2 ''"},
        {"typographic double quotes", "Python", "print(\u201chi\u201d, end='')", "", "hi"},
        {"standard output before standard error", "Shell", "echo warn >&2; printf out", "", "out"},
        {"the shell with an argument", "Shell", "printf '%s' \"$1\"", "a b", "a b"},
        {"nothing printed", "Shell", "true", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.source, c.type, c.input), c.shown) << c.what;
    EXPECT_TRUE(leftFiles().isEmpty()) << leftFiles().join(' ').toStdString();
}

// A script runs in the environment the user started the program in: a
// variable the program set for itself is not passed on where the user had
// none.
TEST_F(ScriptRunnerTest, TheScriptRunsInTheUsersEnvironment)
{
    // Removed first, so that the user's environment surely lacks it when the program sets its own
    // value.
    qunsetenv("TESSARINE_TEST_PROGRAMS_OWN");
    UserEnvironment::setOwnVariable("TESSARINE_TEST_PROGRAMS_OWN", "programs");
    // The shell's ${name-none} gives "none" only for an unset variable; one passed on as empty
    // would print nothing and fail the comparison.
    EXPECT_EQ(run(QStringLiteral("printf '%s' \"${TESSARINE_TEST_PROGRAMS_OWN-none}\""),
                  QStringLiteral("Shell"), QString()),
              QStringLiteral("none"));
}

TEST_F(ScriptRunnerTest, AnErrorIsShownWithoutTheTemporaryFolder)
{
    const QString shown = run(QStringLiteral("raise ValueError('bad')"), QStringLiteral("Python"),
                              QStringLiteral("x"));
    // Python's traceback names the script file. The file name may stay, but the private folder in
    // front of it must be cut out.
    EXPECT_TRUE(shown.contains(QStringLiteral("ValueError: bad"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(".tessarine-script-"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(folders.privateTemporaryFolder())) << shown.toStdString();
}

TEST_F(ScriptRunnerTest, RunsThatCannotStartSayWhy)
{
    // Arguments reach a process as strings that end at a NUL, so "a", NUL, "b" would arrive as
    // just "a". The run is refused instead of being given a shortened input.
    EXPECT_TRUE(run(QStringLiteral("print(1)"), QStringLiteral("Python"),
                    QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                    .contains(QStringLiteral("NUL")));
    EXPECT_TRUE(run(QStringLiteral("x"), QStringLiteral("Swift"), QStringLiteral("a"))
                    .contains(QStringLiteral("can't be run")));
    // A path in the test's own folder where no file was made, so the start itself fails.
    runner.setInterpreter(QStringLiteral("Python"), dir.filePath(QStringLiteral("no-python")));
    EXPECT_TRUE(run(QStringLiteral("print(1)"), QStringLiteral("Python"), QStringLiteral("a"))
                    .contains(QStringLiteral("could not be started")));
    // A refused or failed start must leave the runner free for the next run and no script file
    // behind.
    EXPECT_FALSE(runner.isRunning());
    EXPECT_TRUE(leftFiles().isEmpty());
}

TEST_F(ScriptRunnerTest, AnEndlessScriptIsStoppedWhileTheEventLoopRuns)
{
    int ticks = 0;
    QTimer ticker;
    // Counts turns of the event loop during the run. In 400 ms a 20 ms timer can fire about 20
    // times; asking for 10 leaves room for a busy machine, while a blocked loop would give almost
    // none.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    // Set before the run, but it fires only once run() has entered its loop, while the script is
    // busy.
    QTimer::singleShot(400, &runner, &ScriptRunner::stop);
    QElapsedTimer clock;
    clock.start();
    const QString shown =
        run(QStringLiteral("while true; do :; done"), QStringLiteral("Shell"), QString());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(shown, QStringLiteral("[The script was stopped.]"));

    // The limit is in milliseconds and the message in seconds: 300 is shown as 0.3.
    runner.setTimeLimit(300);
    EXPECT_EQ(run(QStringLiteral("import time\nwhile True: time.sleep(1)"),
                  QStringLiteral("Python"), QString()),
              QStringLiteral("[The script was stopped after 0.3 seconds.]"));
}

TEST_F(ScriptRunnerTest, AChildHoldingThePipesEndsWithTheScript)
{
    const QString marker = dir.filePath(QStringLiteral("child-alive"));
    QElapsedTimer clock;
    clock.start();
    // The child in the background inherits the output pipe and would hold it open for 30 seconds
    // after the shell printed "done". Waiting for the pipe to close would outlast the 20 seconds
    // run() allows, so the run must end with the script itself.
    const QString shown = run(QStringLiteral("(sleep 30; touch '%1') & printf done").arg(marker),
                              QStringLiteral("Shell"), QString());
    EXPECT_EQ(shown, QStringLiteral("done"));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(ScriptRunnerTest, LargeAndUndecodableOutputIsBounded)
{
    const QString big = run(QStringLiteral("import sys\nsys.stdout.write('x' * 3000000)"),
                            QStringLiteral("Python"), QString());
    EXPECT_TRUE(big.startsWith(QString(1000, QLatin1Char('x'))));
    // The 200 characters over the limit leave room for the notice added after the cut output.
    EXPECT_LT(big.size(), ScriptRunner::kOutputLimit + 200);
    EXPECT_TRUE(big.endsWith(QStringLiteral("[Only the first megabyte of the output is shown.]")));

    // The shell's printf turns \377 into the byte 0xFF, which never occurs in UTF-8. It is shown
    // as the replacement character between "a" and "b", with a note after it.
    const QString bytes =
        run(QStringLiteral("printf 'a\\377b'"), QStringLiteral("Shell"), QString());
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("a\uFFFDb"))) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("not valid UTF-8")));
}

} // namespace
