// The System, Exclude, Advanced and Stats panes of the running program, as a
// new user works them: the preferences window opened from the tray menu, its
// widgets found by their accessible names and clicked with the pointer,
// copies made with xclip while real Tk windows are in front.

#include "AccessibleWidgets.h"
#include "ClipboardOwner.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A Tk window of its own class, in front when asked.
class TkWindow {
public:
    TkWindow(const QString& className, const QString& title, int left) : m_title(title)
    {
        const QString script = QStringLiteral("import tkinter as tk\n"
                                              "root = tk.Tk(className='%1')\n"
                                              "root.title('%2')\n"
                                              "root.geometry('300x200+%3+600')\n"
                                              "root.mainloop()\n")
                                   .arg(className, title)
                                   .arg(left);
        m_process.reset(startTool(QStringLiteral("/usr/bin/python3"), {"-c", script}));
    }
    ~TkWindow()
    {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Brings it in front; false when it never showed.
    bool raise()
    {
        QString window;
        // Python and Tk start slowly on a busy machine.
        if (!waitFor(
                [&] {
                    window = QString::fromUtf8(
                                 runTool("xdotool", {"search", "--name", "^" + m_title + "$"}).out)
                                 .split('\n', Qt::SkipEmptyParts)
                                 .value(0);
                    return !window.isEmpty();
                },
                60000))
            return false;
        return waitFor(
            [&] {
                xdotool({"windowactivate", "--sync", window});
                return QString::number(activeWindow()) == window;
            },
            10000);
    }

private:
    QString m_title;
    std::unique_ptr<QProcess> m_process;
};

class PanesAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // Qt speaks to the accessibility bus only when asked to, or when a
        // screen reader is on.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // Starts the program as a new user and opens its preferences from the
    // tray menu; the widgets of the program.
    std::unique_ptr<AccessibleWidgets> openPreferences(TessarineProcess& app)
    {
        launch(app);
        if (!app.openStatusMenu())
            return nullptr;
        // "Preferences..." is the last item but one of the first item's submenu.
        for (const char* key : {"Down", "Right", "Up", "Up", "Return"})
            xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        auto widgets = std::make_unique<AccessibleWidgets>(app);
        if (!waitFor([&] { return widgets->dump().contains("Tessarine Preferences - "); }, 20000))
            return nullptr;
        return widgets;
    }

    QTemporaryDir scratch;
};

} // namespace

TEST_F(PanesAcceptanceTest, LaunchAtLoginAddsAndRemovesAValidAutostartEntry)
{
    const QString entry = TestSession::instance().configHome() +
                          QStringLiteral("/autostart/com.corvalstone.Tessarine.desktop");
    TessarineProcess app;
    std::unique_ptr<AccessibleWidgets> widgets = openPreferences(app);
    ASSERT_TRUE(widgets) << "the preferences window did not open";
    const QString box = QStringLiteral("Start Tessarine when I log in");
    // A new user's window opens on System.
    EXPECT_TRUE(widgets->dump().contains("Tessarine Preferences - System"))
        << widgets->dump().toStdString();
    ASSERT_TRUE(widgets->click("page tab", "System"));
    EXPECT_EQ(widgets->state("check box", box), "unchecked");
    EXPECT_FALSE(QFile::exists(entry));

    ASSERT_TRUE(widgets->click("check box", box));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(entry); }, 10000));
    const ToolResult validated = runTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.out.constData() << validated.err.constData();
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("\nExec=" + builtProgram(QStringLiteral("Tessarine"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Hidden=true")) << text.toStdString();

    ASSERT_TRUE(widgets->click("check box", box));
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(entry); }, 10000));
    EXPECT_EQ(widgets->state("check box", box), "unchecked");
    EXPECT_TRUE(app.terminate());
}

TEST_F(PanesAcceptanceTest, ACopyWhileATickedAppIsInFrontIsNotStoredOneAfterIs)
{
    // The Tk program's desktop entry names its window class. The session
    // sees no application of the machine, so its row shows without scrolling.
    const QString applications = TestSession::instance().dataHome() + "/applications";
    QDir().mkpath(applications);
    QFile desktopEntry(applications + "/tessarine-tk-test.desktop");
    ASSERT_TRUE(desktopEntry.open(QIODevice::WriteOnly));
    desktopEntry.write("[Desktop Entry]\nType=Application\nName=Tk Exclude Test\n"
                       "Exec=/usr/bin/python3\nStartupWMClass=Tessexcludetk\n");
    desktopEntry.close();
    TkWindow excluded("tessexcludetk", "Excluded Tk", 100);
    TkWindow other("tessothertk", "Other Tk", 500);

    TessarineProcess app;
    std::unique_ptr<AccessibleWidgets> widgets = openPreferences(app);
    ASSERT_TRUE(widgets) << "the preferences window did not open";
    ASSERT_TRUE(widgets->click("page tab", "Exclude"));
    ASSERT_TRUE(widgets->click("table cell", "Tk Exclude Test", "clickbox"));
    ASSERT_TRUE(waitFor(
        [] {
            QFile settings(TestSession::instance().configHome() + "/Tessarine/settings.plist");
            return settings.open(QIODevice::ReadOnly) &&
                   settings.readAll().contains("<string>tessarine-tk-test</string>");
        },
        10000));

    ASSERT_TRUE(other.raise());
    ASSERT_TRUE(copyAndWait("before, in another program"));
    ASSERT_TRUE(excluded.raise());
    {
        ClipboardOwner secret(QStringLiteral("copied in the excluded program"));
        ASSERT_TRUE(secret.owned());
        // Time for the program to notice the copy: the copies around it are
        // stored within a moment.
        waitFor([] { return false; }, 3000);
    }
    ASSERT_TRUE(other.raise());
    ASSERT_TRUE(copyAndWait("after, in another program"));
    const QStringList texts = historyTexts();
    EXPECT_FALSE(texts.contains("copied in the excluded program")) << texts.join('|').toStdString();
    EXPECT_EQ(texts, QStringList({"after, in another program", "before, in another program"}));
    EXPECT_TRUE(app.terminate());
}

TEST_F(PanesAcceptanceTest, ExportFromAdvancedSaysSoOnceTheBackupIsComplete)
{
    TkWindow other("tessothertk", "Other Tk", 500);
    TessarineProcess app;
    std::unique_ptr<AccessibleWidgets> widgets = openPreferences(app);
    ASSERT_TRUE(widgets) << "the preferences window did not open";
    ASSERT_TRUE(other.raise());
    for (int index = 0; index < 3; ++index)
        ASSERT_TRUE(copyAndWait(QStringLiteral("exported clip %1").arg(index)));

    const QString folder = scratch.filePath(QStringLiteral("Exports"));
    QDir().mkpath(folder);
    ASSERT_TRUE(widgets->click("page tab", "Advanced"));
    ASSERT_TRUE(widgets->click("push button", "Export Now..."));
    ASSERT_TRUE(widgets->click("text", "Directory:"));
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", folder});
    // The first click may only close the name completer's list.
    ASSERT_TRUE(waitFor(
        [&] {
            widgets->run({"click", "push button", "Export"});
            return waitFor([&] { return !widgets->dump().contains("dialog | "); }, 2000);
        },
        20000));

    const QString alert = widgets->waitForAlert(QStringLiteral("Clips exported successfully"));
    ASSERT_FALSE(alert.isEmpty()) << widgets->dump().toStdString();
    // Told once it is all there: the run folder with History's three clips.
    const QStringList runs = QDir(folder).entryList({"TessarineBackup_*"}, QDir::Dirs);
    ASSERT_EQ(runs.size(), 1) << runs.join(',').toStdString();
    const QDir history(folder + "/" + runs.front() + "/History");
    EXPECT_TRUE(history.exists("History.qzn"));
    EXPECT_EQ(history.entryList({"Clip*.qzn"}, QDir::Files).size(), 3)
        << history.entryList().join(',').toStdString();
    EXPECT_TRUE(alert.contains(runs.front())) << alert.toStdString();
    EXPECT_TRUE(alert.contains("3 clips")) << alert.toStdString();
    ASSERT_TRUE(widgets->click("push button", "OK"));
    EXPECT_TRUE(app.terminate());
}

TEST_F(PanesAcceptanceTest, LoweringTheClipsLimitFrom100To50With80ClipsAsksAbout30)
{
    TkWindow other("tessothertk", "Other Tk", 500);
    TessarineProcess app;
    std::unique_ptr<AccessibleWidgets> widgets = openPreferences(app);
    ASSERT_TRUE(widgets) << "the preferences window did not open";
    const QString limitLabel = QStringLiteral("Most clips in a clip set:");
    ASSERT_TRUE(widgets->click("page tab", "Advanced"));
    ASSERT_TRUE(widgets->click("page tab", "Limits"));
    // A new user's limit is 50: raised to 100 first (a notice, no question).
    ASSERT_EQ(widgets->next("label", limitLabel), "50");
    // The pop-up takes the keyboard; the next value up is 100.
    ASSERT_TRUE(widgets->click("label", limitLabel, "clicknext"));
    xdotool({"key", "Escape"});
    xdotool({"key", "Down"});
    ASSERT_FALSE(widgets->waitForAlert("Memory").isEmpty());
    ASSERT_TRUE(widgets->click("push button", "OK"));
    ASSERT_TRUE(waitFor([&] { return widgets->next("label", limitLabel) == "100"; }, 10000));

    ASSERT_TRUE(other.raise());
    for (int index = 0; index < 80; ++index)
        ASSERT_TRUE(copyAndWait(QStringLiteral("clip %1").arg(index))) << index;
    ASSERT_EQ(historyTexts().size(), 80);

    ASSERT_TRUE(widgets->click("label", limitLabel, "clicknext"));
    xdotool({"key", "Escape"});
    xdotool({"key", "Up"});
    const QString question = widgets->waitForAlert("30 clips");
    ASSERT_FALSE(question.isEmpty()) << widgets->dump().toStdString();
    EXPECT_EQ(historyTexts().size(), 80) << "deleted before the answer";
    ASSERT_TRUE(widgets->click("push button", "OK"));
    ASSERT_TRUE(waitFor([] { return historyTexts().size() == 50; }, 20000))
        << historyTexts().size();
    const QStringList kept = historyTexts();
    EXPECT_EQ(kept.front(), "clip 79");
    EXPECT_EQ(kept.back(), "clip 30");
    EXPECT_EQ(widgets->next("label", limitLabel), "50");
    EXPECT_TRUE(app.terminate());
}

TEST_F(PanesAcceptanceTest, CopiesRaiseTheStatsWhileTheyAreShown)
{
    TkWindow other("tessothertk", "Other Tk", 500);
    TessarineProcess app;
    std::unique_ptr<AccessibleWidgets> widgets = openPreferences(app);
    ASSERT_TRUE(widgets) << "the preferences window did not open";
    ASSERT_TRUE(widgets->click("page tab", "Stats"));
    ASSERT_TRUE(waitFor([&] { return !widgets->next("label", "Copies:").isEmpty(); }, 10000));
    const int copiesBefore = widgets->next("label", "Copies:").toInt();
    const int clipsBefore = widgets->next("label", "Clips:").toInt();

    ASSERT_TRUE(other.raise());
    ASSERT_TRUE(copyAndWait(QStringLiteral("counted copy one")));
    ASSERT_TRUE(copyAndWait(QStringLiteral("counted copy two")));
    // Live: the pane is not shown again in between.
    EXPECT_TRUE(waitFor(
        [&] { return widgets->next("label", "Copies:").toInt() == copiesBefore + 2; }, 10000))
        << widgets->next("label", "Copies:").toStdString();
    EXPECT_TRUE(
        waitFor([&] { return widgets->next("label", "Clips:").toInt() == clipsBefore + 2; }, 10000))
        << widgets->next("label", "Clips:").toStdString();
    EXPECT_TRUE(app.terminate());
}
