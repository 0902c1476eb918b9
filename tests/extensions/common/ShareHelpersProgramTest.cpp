// The share helpers as a user meets them: the real Tessarine running under
// Xvfb with a window manager, a tray host and a private session bus, the
// helpers started as file managers start them (gio launch, a Nautilus
// script) or by hand, and dbus-monitor watching what passes on the bus.

#include "AccessibleWidgets.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "StandInApplication.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>

// Paths read in failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct Signal {
    QString member;
    QString object;
};

// dbus-monitor on the session bus, watching the notifications of interface
// com.corvalstone (the helpers' posts and the application's answers).
class BusWatch {
public:
    BusWatch()
        : m_monitor(startTool(QStringLiteral("dbus-monitor"),
                              {QStringLiteral("--session"),
                               QStringLiteral("type='signal',interface='com.corvalstone'")}))
    {
        // The monitor needs a moment before it sees anything: probe until it does.
        m_ready = waitFor(
            [&] {
                runTool(QStringLiteral("gdbus"),
                        {"emit", "--session", "--object-path", "/com/corvalstone/Tessarine",
                         "--signal", "com.corvalstone.probe"});
                read();
                return m_output.contains("member=probe");
            },
            10000);
    }
    ~BusWatch()
    {
        m_monitor->kill();
        m_monitor->waitForFinished(2000);
    }
    bool ready() const { return m_ready; }

    // The signals seen so far of one member, in order.
    QList<Signal> seen(const QString& member)
    {
        read();
        QList<Signal> found;
        const QStringList lines = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
        static const QRegularExpression header(QStringLiteral("^signal .* member=(\\w+)$"));
        static const QRegularExpression text(QStringLiteral("^\\s+string \"(.*)\"$"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QRegularExpressionMatch signal = header.match(lines.at(i));
            if (!signal.hasMatch() || signal.captured(1) != member)
                continue;
            const QRegularExpressionMatch object = text.match(lines.at(i + 1));
            found << Signal{member, object.hasMatch() ? object.captured(1) : QString()};
        }
        return found;
    }
    bool waitForCount(const QString& member, int count, int timeoutMs = 15000)
    {
        return waitFor([&] { return seen(member).size() >= count; }, timeoutMs);
    }

private:
    void read() { m_output += m_monitor->readAllStandardOutput(); }

    std::unique_ptr<QProcess> m_monitor;
    QByteArray m_output;
    bool m_ready = false;
};

// The path a file URL names, as Qt and as GLib read it; they must agree.
QString decoded(const QString& url)
{
    gchar* path = g_filename_from_uri(url.toUtf8().constData(), nullptr, nullptr);
    const QString glib = path ? QString::fromUtf8(path) : QStringLiteral("<no path>");
    g_free(path);
    const QString qt = QUrl(url, QUrl::StrictMode).toLocalFile();
    return qt == glib ? qt : QStringLiteral("Qt: %1, GLib: %2").arg(qt, glib);
}

QStringList decodedObjects(const QList<Signal>& signals_)
{
    QStringList paths;
    for (const Signal& s : signals_)
        paths << decoded(s.object);
    return paths;
}

// The peak of a process's resident memory so far, in kB (-1 once it ended).
qint64 peakMemoryKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class ShareHelpersProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A user who has read, and put away, the first share's notice that
        // links of this computer's own drive open here only.
        QVariantMap settings = returningUser();
        settings.insert(QStringLiteral("ShareLocalLinksNoticeSuppressed"), true);
        writeSettings(settings);
        ASSERT_TRUE(scratch.isValid());
        folder = QDir(scratch.path()).canonicalPath();
        for (const char* name : {"a b.txt", "ü#%.txt", "-dash.txt", "c.txt"}) {
            QFile file(folder + QLatin1Char('/') + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("folder")));
    }

    QString at(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // A helper started by hand in the test folder, with or without display.
    std::unique_ptr<QProcess> startHelper(const QString& program, const QStringList& arguments,
                                          bool display = true)
    {
        auto helper = std::make_unique<QProcess>();
        helper->setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PWD"), folder);
        if (!display)
            environment.remove(QStringLiteral("DISPLAY"));
        helper->setProcessEnvironment(environment);
        helper->start(builtProgram(program), arguments);
        EXPECT_TRUE(helper->waitForStarted(10000));
        return helper;
    }

    static bool ended(QProcess& helper)
    {
        return helper.state() == QProcess::NotRunning || helper.waitForFinished(15000);
    }

    // Waits for a window of that process to show; the first one, or none.
    static std::optional<X11Probe::Window> shownWindowOf(qint64 pid)
    {
        QVector<X11Probe::Window> windows;
        if (!waitFor(
                [&] {
                    windows = X11Probe::visibleWindowsOf(pid);
                    return !windows.isEmpty();
                },
                15000))
            return std::nullopt;
        return windows.first();
    }

    // Brings the window to the front and presses the key there.
    static void pressIn(const X11Probe::Window& window, const QString& key)
    {
        xdotool({QStringLiteral("windowactivate"), QString::number(window.id)});
        xdotool({QStringLiteral("key"), key});
    }

    // Waits for the helper's alert and presses Return.
    static void dismissAlert(QProcess& helper)
    {
        const std::optional<X11Probe::Window> alert = shownWindowOf(helper.processId());
        ASSERT_TRUE(alert) << "no alert";
        for (int attempt = 0; attempt < 5 && helper.state() != QProcess::NotRunning; ++attempt) {
            pressIn(*alert, QStringLiteral("Return"));
            helper.waitForFinished(2000);
        }
    }

    // The archives the application's shares put in its drive (a folder of
    // its own while no share server is set), by name: a file it took up is
    // packed as "<name>.zip" in a folder of its share's own.
    static QStringList sharedArchives()
    {
        QStringList names;
        QDirIterator found(TestSession::instance().dataHome() +
                               QStringLiteral("/Tessarine/Drive/Documents"),
                           {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            names << found.nextFileInfo().fileName();
        names.sort();
        return names;
    }
    static QStringList archivesOf(QStringList names)
    {
        for (QString& name : names)
            name = QFileInfo(name).completeBaseName() + QStringLiteral(".zip");
        names.sort();
        return names;
    }

    QTemporaryDir scratch;
    QString folder;
};

TEST_F(ShareHelpersProgramTest, TheInstalledOpenWithEntryHandsEachFileToTheApplication)
{
    // Tessarine and its helpers as installed, the entry naming the helper by
    // its name on PATH.
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    const ToolResult installed =
        runTool(QStringLiteral(TESSARINE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(TESSARINE_BUILD_DIR),
                 QStringLiteral("--prefix"), prefix},
                {}, 120000);
    ASSERT_EQ(installed.exitCode, 0) << installed.out.constData() << installed.err.constData();
    const QString entry =
        prefix + QStringLiteral("/share/applications/com.corvalstone.TessarineShare.desktop");
    const ToolResult valid = runTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.constData();
    EXPECT_TRUE(valid.out.trimmed().isEmpty()) << valid.out.constData();

    TessarineProcess app;
    ASSERT_TRUE(app.start(true, prefix + QStringLiteral("/bin/Tessarine")));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    BusWatch watch;
    ASSERT_TRUE(watch.ready());

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(prefix) + "/bin:" + path);
    const ToolResult launched = runTool(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec gio launch \"$@\""), folder, entry,
         QStringLiteral("a b.txt"), QStringLiteral("ü#%.txt"), QStringLiteral("folder")});
    qputenv("PATH", path);
    ASSERT_EQ(launched.exitCode, 0) << launched.err.constData();

    const QStringList expected{at(QStringLiteral("a b.txt")), at(QStringLiteral("ü#%.txt")),
                               at(QStringLiteral("folder"))};
    ASSERT_TRUE(watch.waitForCount(QStringLiteral("fileSharedAccepted"), 3));
    EXPECT_EQ(decodedObjects(watch.seen(QStringLiteral("fileShared"))), expected);
    // Each file is answered, with the object it came with.
    QStringList posted;
    QStringList answered;
    for (const Signal& s : watch.seen(QStringLiteral("fileShared")))
        posted << s.object;
    for (const Signal& s : watch.seen(QStringLiteral("fileSharedAccepted")))
        answered << s.object;
    EXPECT_EQ(answered, posted);
    const QStringList archives = archivesOf({"a b.txt", "ü#%.txt", "folder"});
    EXPECT_TRUE(waitFor([&] { return sharedArchives() == archives; }));
    EXPECT_EQ(sharedArchives(), archives);
    // The console names none of the user's files.
    EXPECT_FALSE(app.errorOutput().contains(QFile::encodeName(folder)))
        << app.errorOutput().constData();
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShareHelpersProgramTest, TheUsersOwnEntriesAndScriptsStartTheHelpersBesideTheApplication)
{
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    const QString data = TestSession::instance().dataHome();
    const QString entry =
        data + QStringLiteral("/applications/com.corvalstone.TessarineAction.desktop");
    const QString script = data + QStringLiteral("/nautilus/scripts/Share with Tessarine");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(entry) && QFile::exists(script); }, 10000));
    const ToolResult valid = runTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.constData();
    BusWatch watch;
    ASSERT_TRUE(watch.ready());

    // "Open With" of the action: a folder as a folder, a file as its file.
    ToolResult launched = runTool(QStringLiteral("gio"),
                                  {QStringLiteral("launch"), entry, at(QStringLiteral("folder")),
                                   QUrl::fromLocalFile(at(QStringLiteral("c.txt"))).toString()});
    ASSERT_EQ(launched.exitCode, 0) << launched.err.constData();
    ASSERT_TRUE(watch.waitForCount(QStringLiteral("fileSharedAccepted"), 2));

    // Nautilus runs its scripts in the shown folder with the selected names.
    launched = runTool(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec \"$@\""), folder,
                        script, QStringLiteral("-dash.txt"), QStringLiteral("a b.txt")});
    EXPECT_EQ(launched.exitCode, 0) << launched.err.constData();
    ASSERT_TRUE(watch.waitForCount(QStringLiteral("fileSharedAccepted"), 4));

    const QStringList expected{at(QStringLiteral("folder")), at(QStringLiteral("c.txt")),
                               at(QStringLiteral("-dash.txt")), at(QStringLiteral("a b.txt"))};
    EXPECT_EQ(decodedObjects(watch.seen(QStringLiteral("fileShared"))), expected);
    const QStringList archives = archivesOf({"folder", "c.txt", "-dash.txt", "a b.txt"});
    EXPECT_TRUE(waitFor([&] { return sharedArchives() == archives; }));
    EXPECT_EQ(sharedArchives(), archives);
    EXPECT_TRUE(app.terminate());
}

TEST_F(ShareHelpersProgramTest, TheActionSkipsWhatIsNoFileAndTheShareStopsThere)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo"))).constData(), 0600), 0);
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    const QStringList arguments{QStringLiteral("folder"), QStringLiteral("fifo"),
                                QStringLiteral("http://example.com/c.txt"), QStringLiteral("--"),
                                QStringLiteral("-dash.txt")};

    // The action serves the others, with one console line for each refusal
    // and no alert.
    std::unique_ptr<QProcess> action = startHelper(QStringLiteral("tessarine-action"), arguments);
    ASSERT_TRUE(ended(*action));
    EXPECT_EQ(action->exitCode(), 1);
    const QString said = QString::fromUtf8(action->readAllStandardError());
    EXPECT_EQ(said.count(QStringLiteral("tessarine-action: skipped ")), 2) << said.toStdString();
    EXPECT_TRUE(said.contains(
        QStringLiteral("tessarine-action: skipped \"fifo\": a FIFO, not a file or folder.\n")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("tessarine-action: skipped "
                                             "\"http://example.com/c.txt\": not a file of this "
                                             "machine.\n")))
        << said.toStdString();
    ASSERT_TRUE(waitFor([&] { return sharedArchives().size() == 2; }));
    EXPECT_EQ(sharedArchives(), archivesOf({"folder", "-dash.txt"}));

    // The share ends at the first argument that is no file, with its alert.
    std::unique_ptr<QProcess> share = startHelper(QStringLiteral("tessarine-share"), arguments);
    dismissAlert(*share);
    ASSERT_TRUE(ended(*share));
    EXPECT_EQ(share->exitCode(), 1);
    EXPECT_TRUE(share->readAllStandardError().contains(
        "tessarine-share: \"fifo\" was not shared: a FIFO, not a file or folder.\n"));
    ASSERT_TRUE(waitFor([&] { return sharedArchives().size() == 3; }));
    EXPECT_EQ(sharedArchives(), archivesOf({"folder", "-dash.txt", "folder"}));
    EXPECT_TRUE(app.terminate());
}

// A file the share can't take is named, with the reason, in the alert and on
// the error output.
TEST_F(ShareHelpersProgramTest, ARefusedFileIsNamedWithItsReasonInTheAlertAndOnTheConsole)
{
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    // The alert's text is read through the accessibility bus.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const struct {
        QString argument;
        const char* problem;
    } cases[] = {
        {QStringLiteral("missing.txt"), "no such file or folder"},
        {QStringLiteral("/dev/null"), "a device, not a file or folder"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QProcess> share =
            startHelper(QStringLiteral("tessarine-share"), {c.argument});
        const QString alertText = QStringLiteral("The item \"%1\" couldn't be shared: %2.")
                                      .arg(c.argument, QString::fromUtf8(c.problem));
        const QString alert = AccessibleWidgets(share->processId()).waitForAlert(alertText);
        EXPECT_FALSE(alert.isEmpty()) << AccessibleWidgets(share->processId()).dump().toStdString();
        // One title, in the title bar, not again above the message.
        EXPECT_FALSE(alert.contains(QStringLiteral("label | Error\n"))) << alert.toStdString();
        TestSession::instance().screenshot(
            QStringLiteral("share-refused-%1.png").arg(QFileInfo(c.argument).fileName()));
        dismissAlert(*share);
        ASSERT_TRUE(ended(*share));
        EXPECT_EQ(share->exitCode(), 1);
        const QString said = QString::fromUtf8(share->readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("tessarine-share: \"%1\" was not shared: %2.\n")
                                      .arg(c.argument, QString::fromUtf8(c.problem))))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("conform"))) << said.toStdString();
    }
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    EXPECT_TRUE(sharedArchives().isEmpty());
    EXPECT_TRUE(app.terminate());
}

// The helper ends when the file's share has ended in Tessarine, not when
// Tessarine has merely taken the file up: while the first share's notice is
// open nothing is shared yet, and it waits. Once the notice is answered the
// file is shared and the helper ends with 0.
TEST_F(ShareHelpersProgramTest, TheHelperEndsOnceTheFileIsSharedNotWhileTheNoticeIsOpen)
{
    // A user who has not put the notice away.
    writeSettings({{QStringLiteral("ShareLocalLinksNoticeSuppressed"), false}});
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    BusWatch watch;
    ASSERT_TRUE(watch.ready());
    std::unique_ptr<QProcess> share =
        startHelper(QStringLiteral("tessarine-share"), {QStringLiteral("c.txt")});
    ASSERT_TRUE(watch.waitForCount(QStringLiteral("fileSharedAccepted"), 1));
    const std::optional<X11Probe::Window> notice = shownWindowOf(app.pid());
    ASSERT_TRUE(notice) << "no notice";
    TestSession::instance().screenshot(QStringLiteral("share-first-notice.png"));
    // Taken up, not shared: the helper is still waiting.
    share->waitForFinished(1500);
    EXPECT_EQ(share->state(), QProcess::Running) << "ended with " << share->exitCode();
    EXPECT_TRUE(watch.seen(QStringLiteral("fileSharedDone")).isEmpty());

    pressIn(*notice, QStringLiteral("Return"));
    ASSERT_TRUE(ended(*share));
    EXPECT_EQ(share->exitCode(), 0) << share->readAllStandardError().constData();
    EXPECT_TRUE(watch.waitForCount(QStringLiteral("fileSharedDone"), 1));
    EXPECT_TRUE(app.terminate());
}

// A share the drive check stops (the share server is named but not set up,
// and the user answers "Cancel") is not shared: the helper says so and ends
// with 1.
TEST_F(ShareHelpersProgramTest, AShareRefusedAtTheDriveCheckEndsTheHelperWithOne)
{
    QVariantMap settings = returningUser();
    settings.insert(QStringLiteral("ShareServerAddress"),
                    QStringLiteral("https://files.example/dav/"));
    writeSettings(settings);
    TessarineProcess app;
    ASSERT_TRUE(app.start(true));
    ASSERT_FALSE(app.waitForTrayIcon().isEmpty());
    std::unique_ptr<QProcess> share =
        startHelper(QStringLiteral("tessarine-share"), {QStringLiteral("c.txt")});
    const std::optional<X11Probe::Window> alert = shownWindowOf(app.pid());
    ASSERT_TRUE(alert) << "no alert";
    share->waitForFinished(1000);
    EXPECT_EQ(share->state(), QProcess::Running) << "ended with " << share->exitCode();
    pressIn(*alert, QStringLiteral("Escape"));
    ASSERT_TRUE(ended(*share));
    EXPECT_EQ(share->exitCode(), 1);
    const QString said = QString::fromUtf8(share->readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("tessarine-share: not shared: ") +
                              at(QStringLiteral("c.txt"))))
        << said.toStdString();
    EXPECT_TRUE(app.terminate());
}

// --help says what the exit statuses mean.
TEST_F(ShareHelpersProgramTest, HelpExplainsTheExitStatuses)
{
    for (const char* program : {"tessarine-share", "tessarine-action"}) {
        const ToolResult help =
            runTool(builtProgram(QString::fromLatin1(program)), {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << program;
        const QString text = QString::fromUtf8(help.out);
        EXPECT_TRUE(text.contains(QStringLiteral("Exit status:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("  0  every file was shared\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("  1  a file was refused"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("  2  the program was called wrongly")))
            << text.toStdString();
    }
    // Called with no file: status 2, as documented.
    EXPECT_EQ(runTool(builtProgram(QStringLiteral("tessarine-action")), {}).exitCode, 2);
}

TEST_F(ShareHelpersProgramTest, WithTessarineStoppedTheHelperSaysSoAndExitsWithOne)
{
    BusWatch watch;
    ASSERT_TRUE(watch.ready());
    for (const bool display : {false, true}) {
        std::unique_ptr<QProcess> helper =
            startHelper(QStringLiteral("tessarine-share"), {QStringLiteral("c.txt")}, display);
        if (display)
            dismissAlert(*helper);
        ASSERT_TRUE(ended(*helper));
        EXPECT_EQ(helper->exitCode(), 1);
        EXPECT_TRUE(helper->readAllStandardError().contains(
            "tessarine-share: Tessarine isn't running, so nothing was shared."));
    }
    EXPECT_TRUE(watch.seen(QStringLiteral("fileShared")).isEmpty());
}

// A script's timeout (SIGTERM) or Ctrl+C (SIGINT) ends the helper at once,
// its alert with it, with the status its help gives for a Tessarine that
// isn't running.
TEST_F(ShareHelpersProgramTest, ASignalEndsTheNotRunningAlertAtOnceWithStatusOne)
{
    for (const char* program : {"tessarine-share", "tessarine-action"}) {
        for (const int signalNumber : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(program) + " " + std::to_string(signalNumber));
            std::unique_ptr<QProcess> helper =
                startHelper(QString::fromLatin1(program), {QStringLiteral("c.txt")});
            ASSERT_TRUE(shownWindowOf(helper->processId())) << "no alert";
            ::kill(pid_t(helper->processId()), signalNumber);
            ASSERT_TRUE(helper->waitForFinished(5000)) << "the alert waits for a click";
            EXPECT_EQ(helper->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(helper->exitCode(), 1);
        }
    }
}

// The helper's own memory while it hands over 10,000 files. The application
// opens a sharing window for every file it takes up, so a stand-in owns its
// bus name here and answers each file at once, as the application does.
TEST_F(ShareHelpersProgramTest, TenThousandFilesAreAllHandedOverWithBoundedMemory)
{
    StandInApplication application;
    // Long names, so that holding every file at once would show.
    QStringList names;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("%1-").arg(i) + QString(100, QLatin1Char('n'));
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        names << name;
    }
    const auto peakFor = [&](int count) {
        QStringList arguments;
        for (int i = 0; i < count; ++i)
            arguments << names.at(i % names.size());
        std::unique_ptr<QProcess> helper =
            startHelper(QStringLiteral("tessarine-share"), arguments);
        qint64 peak = -1;
        waitFor(
            [&] {
                peak = std::max(peak, peakMemoryKb(helper->processId()));
                return helper->state() == QProcess::NotRunning;
            },
            120000);
        EXPECT_EQ(helper->exitCode(), 0) << helper->readAllStandardError().constData();
        return peak;
    };
    const qint64 few = peakFor(10);
    const qint64 many = peakFor(10000);
    RecordProperty("peak_kb_10_files", std::to_string(few));
    RecordProperty("peak_kb_10000_files", std::to_string(many));
    ASSERT_EQ(application.received.size(), 10010);
    EXPECT_EQ(decoded(application.received.value(10009)), at(names.at(9999 % 100)));
    EXPECT_EQ(decoded(application.received.value(10)), at(names.at(0)));
    // The arguments themselves take about 1 MB (a sanitized helper keeps
    // what it freed).
    if (!kSanitizedBuild)
        EXPECT_LT(many - few, 6 * 1024) << few << " kB for 10 files, " << many << " kB for 10,000";
}

} // namespace
