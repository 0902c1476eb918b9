// Tessarine as a user installs it: cmake --install into a prefix, which is
// then moved to another folder (a package unpacked elsewhere, a renamed
// prefix). From there every installed program starts, every backend module
// loads into the program, and the program finds its modules and its web
// helper beside it, with nothing of the build tree or of the first prefix.

#include "ClipboardOwner.h"
#include "LoopbackHttpServer.h"
#include "ProcessMaps.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a program of the installation is checked with: its arguments, and
// the status and words it must answer with.
struct ProgramCheck {
    const char* program;
    QStringList arguments;
    int exitCode;
    const char* says;
};

const ProgramCheck kProgramChecks[] = {
    // Without a display the program says so and stops, once it has loaded.
    {"Tessarine", {}, 1, "DISPLAY is not set"},
    {"tessarine-share", {QStringLiteral("--help")}, 0, "Exit status:"},
    {"tessarine-action", {QStringLiteral("--help")}, 0, "Exit status:"},
    {"tessarine-web", {}, 2, "tessarine-web shows the web pages of Tessarine, which starts it"},
};

// Runs a program of the installation without a display; its status and
// everything it wrote. `preload`: a library loaded into it first, with
// every symbol bound at once.
ToolResult runWithoutDisplay(const QString& program, const QStringList& arguments,
                             const QString& preload = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!preload.isEmpty()) {
        environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, arguments);
    ToolResult result;
    result.finished = run.waitForFinished(60000);
    result.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    result.out = run.readAllStandardOutput();
    result.err = run.readAllStandardError();
    return result;
}

// The run paths an ELF file names (RPATH, RUNPATH).
QStringList runPaths(const QString& file)
{
    const ToolResult dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
    QStringList paths;
    for (const QByteArray& line : dynamic.out.split('\n')) {
        if (line.contains("(RPATH)") || line.contains("(RUNPATH)"))
            paths << QString::fromUtf8(line.mid(line.indexOf('[')).trimmed());
    }
    return paths;
}

class InstalledCopyTest : public ProgramTest {
protected:
    // One installation for every test: installed, then moved.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        const QString prefix = s_folder->filePath(QStringLiteral("prefix"));
        const ToolResult installed =
            runTool(QStringLiteral(TESSARINE_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(TESSARINE_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix},
                    {}, 300000);
        s_installError =
            installed.exitCode == 0 ? QString() : QString::fromUtf8(installed.out + installed.err);
        QDir().mkpath(s_folder->filePath(QStringLiteral("elsewhere")));
        if (s_installError.isEmpty() && !QDir().rename(prefix, moved()))
            s_installError = QStringLiteral("the installation could not be moved");
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(s_installError.isEmpty()) << s_installError.toStdString();
    }

    static QString moved() { return s_folder->filePath(QStringLiteral("elsewhere/Tessarine")); }
    static QString installedProgram(const QString& name)
    {
        return moved() + QStringLiteral("/bin/") + name;
    }
    static QDir moduleFolder() { return QDir(moved() + QStringLiteral("/lib/tessarine")); }
    // Whether a path is inside the moved installation.
    static bool isInstalled(const QString& path)
    {
        return QFileInfo(path).canonicalFilePath().startsWith(
            QFileInfo(moved()).canonicalFilePath() + QLatin1Char('/'));
    }

    static QTemporaryDir* s_folder;
    static QString s_installError;
};

QTemporaryDir* InstalledCopyTest::s_folder = nullptr;
QString InstalledCopyTest::s_installError;

} // namespace

TEST_F(InstalledCopyTest, EveryInstalledProgramStartsFromTheMovedFolder)
{
    const QStringList programs =
        QDir(moved() + QStringLiteral("/bin")).entryList(QDir::Files, QDir::Name);
    QStringList checked;
    for (const ProgramCheck& check : kProgramChecks)
        checked << QString::fromLatin1(check.program);
    checked.sort();
    // A new program gets its check here.
    EXPECT_EQ(programs, checked);
    for (const ProgramCheck& check : kProgramChecks) {
        const QString program = installedProgram(QString::fromLatin1(check.program));
        SCOPED_TRACE(program.toStdString());
        // Nothing is looked for in the build tree or the first prefix.
        EXPECT_EQ(runPaths(program), QStringList());
        const ToolResult run = runWithoutDisplay(program, check.arguments);
        ASSERT_TRUE(run.finished);
        const QString said = QString::fromUtf8(run.out + run.err);
        EXPECT_EQ(run.exitCode, check.exitCode) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(check.says))) << said.toStdString();
    }
}

// Each module, loaded into the installed program with every symbol bound at
// once, finds its own libraries and what it takes from the program.
TEST_F(InstalledCopyTest, EveryModuleLoadsIntoTheInstalledProgram)
{
    const QStringList modules =
        moduleFolder().entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    const QStringList built =
        QDir(QFileInfo(builtProgram(QStringLiteral("Tessarine"))).path() +
             QStringLiteral("/../lib/tessarine"))
            .entryList({QStringLiteral("tessarine-*.so")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(modules, built);
    for (const QString& module : modules) {
        SCOPED_TRACE(module.toStdString());
        EXPECT_EQ(runPaths(moduleFolder().filePath(module)), QStringList());
        const ToolResult run = runWithoutDisplay(installedProgram(QStringLiteral("Tessarine")), {},
                                                 moduleFolder().filePath(module));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains("DISPLAY is not set")) << run.err.constData();
    }
}

// The program, running from the moved folder, loads the module of its copy
// sound and starts the web helper of its AI chat page from there.
TEST_F(InstalledCopyTest, TheRunningProgramFindsItsModulesAndWebHelperBesideIt)
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/chat"),
                 {200, "text/html", "<html><body><h1>Chat</h1></body></html>"});
    // A new user (copy sounds on) with an AI chat page.
    writeSettings({{QString(DefaultsKey::AIChatPageAddress), server.url("/chat").toString()}});
    ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
    TessarineProcess app;
    ASSERT_TRUE(app.start(true, installedProgram(QStringLiteral("Tessarine"))));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << app.errorOutput().constData();

    const QRegularExpression ours(QStringLiteral("/tessarine-[a-z]+\\.so$"));
    {
        ClipboardOwner copy(QStringLiteral("a copy with its sound"));
        ASSERT_TRUE(copy.owned());
        ASSERT_TRUE(
            waitFor([&] { return !ProcessMaps::filesMatching(app.pid(), ours).isEmpty(); }, 15000))
            << app.errorOutput().constData();
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (ours.match(path).hasMatch())
            EXPECT_TRUE(isInstalled(path)) << path.toStdString();
    }

    // The hot keys are armed a moment after the tray icon shows.
    waitFor([] { return false; }, 2000);
    const auto helper = [&]() -> qint64 {
        const QList<qint64> helpers =
            ProcessMaps::childrenNamed(app.pid(), QStringLiteral("tessarine-web"));
        return helpers.isEmpty() ? 0 : helpers.first();
    };
    xdotool({QStringLiteral("key"), QStringLiteral("super+a")});
    ASSERT_TRUE(
        waitFor([&] { return helper() && !X11Probe::visibleWindowsOf(helper()).isEmpty(); }, 60000))
        << app.errorOutput().constData();
    EXPECT_TRUE(
        isInstalled(QFileInfo(QStringLiteral("/proc/%1/exe").arg(helper())).symLinkTarget()));
    EXPECT_TRUE(
        waitFor([&] { return server.requests.count(QStringLiteral("/chat")) == 1; }, 30000));
    EXPECT_FALSE(app.errorOutput().contains("error while loading shared libraries"))
        << app.errorOutput().constData();
    EXPECT_TRUE(app.terminate());
}
