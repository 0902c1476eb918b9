// Rows of the clip manager dragged out of its window with the mouse, by the
// real program under Xvfb with a window manager, onto a real GTK 3 window: a
// set row gives a folder the store's folder reader takes back, a text row
// gives its text to a text view.

#include "ClipManagerDriving.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include "store/controller/ClipStore.h"
#include "store/folders/ClipSetFolderReader.h"
#include "tests/platform/keyboard/GtkScript.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kSetName = QStringLiteral("Dragged Set");

// The drop target (gtk_drop_target.py): a folder drop area and a text view.
class GtkDropTarget {
public:
    bool waitUntilReady() { return readReply(20000).value(QStringLiteral("ready")).toBool(); }
    qint64 processId() const { return m_script.processId(); }
    // The screen rectangles of the drop area and the text view.
    QRect rectangle(const char* name)
    {
        const QJsonArray values = ask("geometry\n").value(QLatin1String(name)).toArray();
        if (values.size() != 4)
            return {};
        return QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
    }
    QString text() { return ask("text\n").value(QStringLiteral("text")).toString(); }
    // The URIs of the next drop on the area; empty when none came in time.
    QStringList droppedUris(int timeoutMs)
    {
        const QJsonObject reply = readReply(timeoutMs);
        QStringList uris;
        for (const QJsonValue& uri : reply.value(QStringLiteral("uris")).toArray())
            uris << uri.toString();
        return uris;
    }

private:
    QJsonObject ask(const QByteArray& command) { return m_script.ask(command); }
    QJsonObject readReply(int timeoutMs) { return m_script.readReply(timeoutMs); }

    GtkScript m_script{QStringLiteral(TESSARINE_GTK_DROP_TARGET_SCRIPT)};
};

// The file manager pcmanfm showing one folder, with settings of its own.
class PcmanfmWindow {
public:
    explicit PcmanfmWindow(const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settings.path());
        m_process.setProcessEnvironment(environment);
        // Its warnings (no templates folder, no terminal) are of no matter here.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("pcmanfm"), {QStringLiteral("--new-win"), folder});
    }
    ~PcmanfmWindow()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Its window once it shows; nothing when it never did.
    std::optional<X11Probe::Window> window()
    {
        QVector<X11Probe::Window> windows;
        waitFor(
            [&] {
                windows = X11Probe::visibleWindowsOf(m_process.processId());
                return !windows.isEmpty();
            },
            20000);
        if (windows.isEmpty())
            return std::nullopt;
        return windows.first();
    }
    qint64 processId() const { return m_process.processId(); }

private:
    QTemporaryDir m_settings;
    QProcess m_process;
};

// A set folder as the store's folder reader reads it back: the set's name
// and the texts of its clips in their order, or what kept it from reading.
struct ReadBack {
    QString name;
    QStringList texts;
    QString problem;
};

ReadBack readSetFolder(const QString& folder)
{
    const ClipSetFolderReader::ClipSetFolder read = ClipSetFolderReader::readClipSetFolder(folder);
    if (read.status != ClipSetFolderReader::ClipSetFolderStatus::ok)
        return {{}, {}, QStringLiteral("the folder: ") + read.problem};
    ReadBack back{read.clipSetName, {}, {}};
    for (const QString& file : read.clipFiles) {
        const ClipSetFolderReader::ClipFile clip =
            ClipSetFolderReader::readClipFile(QDir(folder).filePath(file));
        if (clip.status != ClipSetFolderReader::ClipFileStatus::ok)
            return {{}, {}, file + QStringLiteral(": ") + clip.problem};
        back.texts << clip.clip.dictionary.value(QStringLiteral("clipText")).toString();
    }
    return back;
}

using DragOutAcceptanceTest = ProgramTest;

TEST_F(DragOutAcceptanceTest, ASetRowArrivesAsAFolderAndATextRowAsText)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        storeSet(store, kSetName, {"first of the set", "second of the set"});
        store.addClip(textCopy(QStringLiteral("dragged words"), QStringLiteral("History")));
    });
    TessarineProcess app;
    launch(app);
    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ASSERT_TRUE(manager) << "no clip manager window";
    GtkDropTarget target;
    ASSERT_TRUE(target.waitUntilReady());

    // The clip manager on the left, the drop target on the right.
    const QRect window = moveToTheLeft(app, *manager);
    ASSERT_FALSE(window.isNull()) << "the clip manager did not move";
    const uint32_t targetId = [&] {
        const ToolResult found =
            runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                QStringLiteral("^drop target$")});
        return QString::fromUtf8(found.out).split(QLatin1Char('\n')).first().toUInt();
    }();
    ASSERT_NE(targetId, 0u);
    moveWindow(targetId, window.right() + 40, 80);
    QRect area;
    QRect view;
    waitFor(
        [&] {
            area = target.rectangle("area");
            view = target.rectangle("view");
            return area.left() > window.right();
        },
        5000);
    ASSERT_GT(area.left(), window.right()) << "the drop target did not move";

    // Each search leaves its row first in its list. History's text row
    // first: pressing a set row chooses that set.
    const QPoint origin = window.topLeft();
    click(origin + QPoint(321, 49));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
             QStringLiteral("dragged words")});
    QThread::msleep(400);
    dragWithMouse(origin + QPoint(231, 85), view.center());
    QString text;
    waitFor(
        [&] {
            text = target.text();
            return !text.isEmpty();
        },
        10000);
    EXPECT_EQ(text, QStringLiteral("dragged words"));

    click(origin + QPoint(87, 49));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
             QStringLiteral("Dragged")});
    QThread::msleep(400);
    dragWithMouse(origin + QPoint(87, 80), area.center());
    const QStringList uris = target.droppedUris(15000);
    ASSERT_EQ(uris.size(), 1) << "no folder was dropped";
    const QString folder = QUrl(uris.first()).toLocalFile();
    const ReadBack read = readSetFolder(folder);
    ASSERT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_EQ(read.name, kSetName);
    EXPECT_EQ(read.texts, (QStringList{"first of the set", "second of the set"}));

    EXPECT_TRUE(app.terminate());
    EXPECT_FALSE(QDir(folder).exists()) << "the dragged folder outlived the program";
}

// The tray's "New Clip Set" opens the clip manager naming a new set; the
// typed name is stored, a History row dropped on the set moves its clip
// there, and the set is deleted after its question.
TEST_F(DragOutAcceptanceTest, ANewSetIsNamedFilledByADropAndDeletedAfterItsQuestion)
{
    const QString name = QStringLiteral("Moved Here");
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("kept words"), QStringLiteral("History")));
        QThread::msleep(20);
        store.addClip(textCopy(QStringLiteral("moved words"), QStringLiteral("History")));
    });
    // Rows of the set pane, as offsets from the window: History, then
    // Favorites, then the new set.
    const QPoint historyRow(87, 80);
    const QPoint newSetRow(87, 139);
    const QPoint firstClipRow(231, 85);
    {
        TessarineProcess app;
        launch(app);
        const std::optional<X11Probe::Window> manager =
            openClipManager(app, {"Down", "Down", "Down", "Right", "Return"});
        ASSERT_TRUE(manager) << "no clip manager window";
        const QRect window = moveToTheLeft(app, *manager);
        ASSERT_FALSE(window.isNull()) << "the clip manager did not move";
        // The new set is stored under its default name and listed in its
        // naming field a moment after the window shows.
        EXPECT_TRUE(waitFor([] { return storedSetNames().contains("Clip Set 2"); }, 10000))
            << storedSetNames().join(QLatin1Char(',')).toStdString();
        QThread::msleep(800);
        pressKeys({"ctrl+a"});
        typeText(name);
        pressKeys({"Return"});
        QThread::msleep(400);

        const QPoint origin = window.topLeft();
        click(origin + historyRow);
        QThread::msleep(600);
        dragWithMouse(origin + firstClipRow, origin + newSetRow);
        QThread::msleep(1000);
        EXPECT_TRUE(app.terminate());
    }
    QStringList names = storedSetNames();
    EXPECT_EQ(names, (QStringList{"History", "Favorites", name}));
    std::vector<Clip> moved = storedClips(name);
    ASSERT_EQ(moved.size(), 1u) << "the clip did not move";
    EXPECT_EQ(moved.front().clipText, QStringLiteral("moved words"));
    EXPECT_EQ(historyTexts(), (QStringList{"kept words"}));

    {
        TessarineProcess app;
        launch(app);
        const std::optional<X11Probe::Window> manager = openClipManager(app);
        ASSERT_TRUE(manager) << "no clip manager window";
        const QRect window = moveToTheLeft(app, *manager);
        ASSERT_FALSE(window.isNull()) << "the clip manager did not move";
        QThread::msleep(500);
        // The row's menu: "New Clip Set", "Delete", ...
        click(window.topLeft() + newSetRow, "3");
        QThread::msleep(500);
        pressKeys({"Down", "Down", "Return"});
        QVector<X11Probe::Window> windows;
        waitFor(
            [&] {
                windows = X11Probe::visibleWindowsOf(app.pid());
                return windows.size() == 2;
            },
            10000);
        ASSERT_EQ(windows.size(), 2) << "no question before the delete";
        const X11Probe::Window question =
            windows.first().id == manager->id ? windows.last() : windows.first();
        for (int attempt = 0; attempt < 5 && windows.size() == 2; ++attempt) {
            xdotool({QStringLiteral("windowactivate"), QString::number(question.id)});
            QThread::msleep(200);
            pressKeys({"Return"});
            waitFor(
                [&] {
                    windows = X11Probe::visibleWindowsOf(app.pid());
                    return windows.size() == 1;
                },
                2000);
        }
        EXPECT_EQ(windows.size(), 1) << "the question stayed";
        QThread::msleep(500);
        EXPECT_TRUE(app.terminate());
    }
    names = storedSetNames();
    EXPECT_EQ(names, (QStringList{"History", "Favorites"}));
    EXPECT_EQ(historyTexts(), (QStringList{"kept words"}));
}

// A set exported from its row's menu into a folder typed in the dialog: the
// program says so, Python's plistlib reads every file written and the
// store's folder reader takes the set back with its clips.
TEST_F(DragOutAcceptanceTest, ASetExportedFromItsMenuIsReadByPythonAndTheFolderReader)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        storeSet(store, kSetName, {"first exported", "second exported"});
    });
    QTemporaryDir destination;
    ASSERT_TRUE(destination.isValid());
    const QPoint setRow(87, 139);
    TessarineProcess app;
    launch(app);
    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ASSERT_TRUE(manager) << "no clip manager window";
    const QRect window = moveToTheLeft(app, *manager);
    ASSERT_FALSE(window.isNull()) << "the clip manager did not move";
    QThread::msleep(500);

    // The row's menu: "New Clip Set", "Delete", "Rename", "Export".
    click(window.topLeft() + setRow, "3");
    QThread::msleep(500);
    pressKeys({"Down", "Down", "Down", "Down", "Return"});
    QVector<X11Probe::Window> windows;
    waitFor(
        [&] {
            windows = X11Probe::visibleWindowsOf(app.pid());
            return windows.size() == 2;
        },
        10000);
    ASSERT_EQ(windows.size(), 2) << "no folder dialog";
    const uint32_t dialog =
        windows.first().id == manager->id ? windows.last().id : windows.first().id;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    QThread::msleep(300);
    pressKeys({"ctrl+a"});
    typeText(destination.path());
    // While the dialog is up, a window beside it and the manager is the path
    // completer's list (a window of the program's too), never the export's
    // message.
    QVector<uint32_t> lists;
    const auto dialogShown = [&] {
        const QVector<X11Probe::Window> shown = X11Probe::visibleWindowsOf(app.pid());
        const bool up =
            std::any_of(shown.begin(), shown.end(),
                        [&](const X11Probe::Window& window) { return window.id == dialog; });
        for (const X11Probe::Window& window : shown)
            if (up && window.id != manager->id && window.id != dialog && !lists.contains(window.id))
                lists.append(window.id);
        return up;
    };
    // Return accepts the dialog, though one may only close the list.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        dialogShown();
        pressKeys({"Return"});
        closed = waitFor([&] { return !dialogShown(); }, 10000);
    }
    ASSERT_TRUE(closed) << "the folder dialog stayed";
    // The export's message shows once the folder is written.
    std::optional<X11Probe::Window> message;
    waitFor(
        [&] {
            for (const X11Probe::Window& shown : X11Probe::visibleWindowsOf(app.pid()))
                if (shown.id != manager->id && !lists.contains(shown.id))
                    message = shown;
            return message.has_value();
        },
        20000);
    ASSERT_TRUE(message) << "no message after the export";

    const QStringList written =
        QDir(destination.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(',')).toStdString();
    const QString folder = QDir(destination.path()).filePath(written.first());

    // Every file written is a property list Python reads.
    const ToolResult python =
        runTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import os, plistlib, sys\n"
                                "n = 0\n"
                                "for root, _, files in os.walk(sys.argv[1]):\n"
                                "    for f in files:\n"
                                "        with open(os.path.join(root, f), 'rb') as h:\n"
                                "            plistlib.load(h)\n"
                                "        n += 1\n"
                                "print(n)\n"),
                 folder});
    EXPECT_GE(QString::fromUtf8(python.out).trimmed().toInt(), 3)
        << python.out.toStdString() << python.err.toStdString();

    const ReadBack read = readSetFolder(folder);
    ASSERT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_EQ(read.name, kSetName);
    EXPECT_EQ(read.texts, (QStringList{"first exported", "second exported"}));
    EXPECT_TRUE(app.terminate());
}

// Typing in "Search in clips" narrows History's list: its first row is then
// the older clip searched for, which a drop on a set row moves there.
TEST_F(DragOutAcceptanceTest, ASearchNarrowsTheClipListToTheClipsItMatches)
{
    const QString name = QStringLiteral("Found Here");
    writeSettings(returningUser());
    changeProgramStore([&](ClipStore& store) {
        ASSERT_TRUE(store.addClipSet(name));
        store.addClip(textCopy(QStringLiteral("alpha searched"), QStringLiteral("History")));
        QThread::msleep(20);
        store.addClip(textCopy(QStringLiteral("beta newest"), QStringLiteral("History")));
    });
    {
        TessarineProcess app;
        launch(app);
        const std::optional<X11Probe::Window> manager = openClipManager(app);
        ASSERT_TRUE(manager) << "no clip manager window";
        const QRect window = moveToTheLeft(app, *manager);
        ASSERT_FALSE(window.isNull()) << "the clip manager did not move";
        const QPoint origin = window.topLeft();
        click(origin + QPoint(321, 49));
        typeText(QStringLiteral("alpha"));
        dragWithMouse(origin + QPoint(231, 85), origin + QPoint(87, 139));
        QThread::msleep(1000);
        EXPECT_TRUE(app.terminate());
    }
    std::vector<Clip> moved = storedClips(name);
    ASSERT_EQ(moved.size(), 1u) << "no clip moved";
    EXPECT_EQ(moved.front().clipText, QStringLiteral("alpha searched"));
    EXPECT_EQ(historyTexts(), (QStringList{"beta newest"}));
}

} // namespace

namespace {

// A set row dragged onto pcmanfm's view of an empty folder: the file
// manager copies the folder in, and the store's folder reader takes the set
// back from the copy.
TEST_F(DragOutAcceptanceTest, ASetRowDroppedOnPcmanfmArrivesAsAFolderThatReadsBack)
{
    writeSettings(returningUser());
    changeProgramStore([](ClipStore& store) {
        storeSet(store, kSetName, {"first of the set", "second of the set"});
    });
    QTemporaryDir destination;
    ASSERT_TRUE(destination.isValid());
    TessarineProcess app;
    launch(app);
    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ASSERT_TRUE(manager) << "no clip manager window";
    const QRect window = moveToTheLeft(app, *manager);
    ASSERT_FALSE(window.isNull()) << "the clip manager did not move";

    PcmanfmWindow files(destination.path());
    const std::optional<X11Probe::Window> shown = files.window();
    ASSERT_TRUE(shown) << "pcmanfm showed no window";
    moveWindow(shown->id, window.right() + 40, 80);
    QRect fileWindow;
    waitFor(
        [&] {
            const QVector<X11Probe::Window> windows = X11Probe::visibleWindowsOf(files.processId());
            fileWindow = windows.isEmpty() ? QRect() : windows.first().geometry;
            return fileWindow.left() > window.right();
        },
        5000);
    ASSERT_GT(fileWindow.left(), window.right()) << "pcmanfm did not move";

    const QPoint origin = window.topLeft();
    click(origin + QPoint(87, 49));
    typeText(QStringLiteral("Dragged"));
    // The folder view: right of the places pane, below the tool bar.
    const QPoint folderView =
        fileWindow.topLeft() + QPoint(fileWindow.width() * 2 / 3, fileWindow.height() / 2);
    dragWithMouse(origin + QPoint(87, 80), folderView);

    ReadBack read;
    QString arrived;
    waitFor(
        [&] {
            const QStringList folders =
                QDir(destination.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            arrived = folders.value(0);
            read = folders.size() == 1 ? readSetFolder(QDir(destination.path()).filePath(arrived))
                                       : ReadBack{{}, {}, QStringLiteral("no single folder")};
            return read.texts.size() == 2;
        },
        20000);
    TestSession::instance().screenshot(QStringLiteral("pcmanfm-drop.png"));
    ASSERT_FALSE(arrived.isEmpty()) << "no folder arrived";
    ASSERT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_EQ(read.name, kSetName);
    EXPECT_EQ(read.texts, (QStringList{"first of the set", "second of the set"}));
    EXPECT_TRUE(app.terminate());
    EXPECT_TRUE(QDir(destination.path()).exists(arrived)) << "the copy went with the program";
}

} // namespace
