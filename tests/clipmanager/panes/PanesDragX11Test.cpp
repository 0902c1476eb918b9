// Dragging out of the clip manager onto a real GTK 3 window (a separate
// process under the test session's X server): a text row hands over its
// text, a clip-set row a folder that reads back as that set.

#include "ClipManagerFixture.h"
#include "Tools.h"

#include "clipmanager/content/CMContentView.h"
#include "clipmanager/model/DataContainer.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/panes/PlainClipsetList.h"
#include "store/folders/ClipSetFolderReader.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <QWindow>

namespace {

// Runs a whole drag between two processes: openView() shows the manager, startTarget() launches
// the GTK window and learns where it is, dragTo() moves the real pointer with xdotool, and
// nextReply() reads what the window says it received. The GTK script answers in JSON, one object
// per line, first when it is ready and then after a drop. startTarget() must have returned true
// before dragTo() is called, because the drag ends at the centre computed there.
class PanesDragX11Test : public ClipManagerFixture {
protected:
    // The target is ended before the base class tears down what it owns. Waiting after kill()
    // keeps the QProcess from being destroyed while its program still runs. A test that stopped
    // before startTarget() has no process to end.
    void TearDown() override
    {
        if (m_target) {
            m_target->kill();
            m_target->waitForFinished(3000);
            delete m_target;
        }
        ClipManagerFixture::TearDown();
    }

    // Returns false when no ready reply arrives within 20 seconds. m_target is set even then, so
    // TearDown() still ends the process.
    bool startTarget()
    {
        m_target = startTool(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(TESSARINE_GTK_DROP_SCRIPT)});
        const QJsonObject ready = nextReply(20000);
        if (!ready.value(QStringLiteral("ready")).toBool())
            return false;
        // The middle of the reported window: x 100 with width 300 gives 250.
        m_targetCentre = QPoint(ready.value("x").toInt() + ready.value("width").toInt() / 2,
                                ready.value("y").toInt() + ready.value("height").toInt() / 2);
        return true;
    }

    // Gives an empty object on a timeout, so a caller's value() lookups come out as false or an
    // empty string and its own checks fail, with no special case here.
    QJsonObject nextReply(int timeoutMs)
    {
        waitFor([this] { return m_target->canReadLine(); }, timeoutMs);
        // Asked again because the wait may have ended by timeout. Only a complete line is read, so
        // half a JSON object is never parsed.
        if (!m_target->canReadLine())
            return {};
        return QJsonDocument::fromJson(m_target->readLine()).object();
    }

    // Presses on the point, drags to the target's middle and lets go, as
    // one chain of real pointer events (the drag runs its own loop here).
    void dragTo(const QPoint& from)
    {
        const QPoint to = m_targetCentre;
        auto n = [](int value) { return QString::number(value); };
        // With the button down, the pointer first goes 15 and then 40 pixels to the right, past
        // the distance Qt requires before a press becomes a drag. The pauses give both programs
        // time to handle each step. Stopping 10 pixels short of the centre makes the last move
        // happen close to the drop point, so the target sees motion before the release.
        QProcess* chain = startTool(QStringLiteral("xdotool"), {"mousemove",
                                                                n(from.x()),
                                                                n(from.y()),
                                                                "sleep",
                                                                "0.3",
                                                                "mousedown",
                                                                "1",
                                                                "sleep",
                                                                "0.3",
                                                                "mousemove",
                                                                n(from.x() + 15),
                                                                n(from.y() + 5),
                                                                "sleep",
                                                                "0.3",
                                                                "mousemove",
                                                                n(from.x() + 40),
                                                                n(from.y() + 10),
                                                                "sleep",
                                                                "0.3",
                                                                "mousemove",
                                                                n(to.x() - 10),
                                                                n(to.y()),
                                                                "sleep",
                                                                "0.5",
                                                                "mousemove",
                                                                n(to.x()),
                                                                n(to.y()),
                                                                "sleep",
                                                                "0.5",
                                                                "mouseup",
                                                                "1"});
        // This process has to keep handling events while the chain runs, or its own drag would
        // stand still, so the end is awaited here and not with QProcess's blocking wait. The
        // pauses add up to 2.2 seconds, well under the limit of 15.
        waitFor([chain] { return chain->state() == QProcess::NotRunning; }, 15000);
        delete chain;
    }

    std::unique_ptr<CMContentView> openView()
    {
        auto view = std::make_unique<CMContentView>(*services, false);
        view->setGeometry(20, 40, 600, 400);
        view->show();
        // Real pointer events go to whatever is on the screen, so the window must be exposed
        // before anything presses on it. isVisible() is tested first because windowHandle() is
        // null until the window has been created.
        waitFor([&view] { return view->isVisible() && view->windowHandle()->isExposed(); });
        settle();
        return view;
    }

    // Null until startTarget(); owned here and deleted in TearDown().
    QProcess* m_target = nullptr;
    // In screen coordinates, as xdotool needs them, and set only once the target has reported
    // ready.
    QPoint m_targetCentre;
};

TEST_F(PanesDragX11Test, ATextRowDraggedIntoAGtkWindowDeliversItsText)
{
    // The accented letter shows that the text crosses to the other program as UTF-8; plain ASCII
    // would hide a wrong encoding.
    addText(QStringLiteral("History"), QStringLiteral("dragged text \u00e9"), 1);
    const auto view = openView();
    ASSERT_TRUE(startTarget());
    PlainClipList* list = view->clipListPane();
    // visualRect() answers in the viewport's coordinates, so the viewport, not the list, must map
    // the point to the screen.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    dragTo(list->viewport()->mapToGlobal(row.center()));
    const QJsonObject drop = nextReply(10000);
    EXPECT_EQ(drop.value(QStringLiteral("target")).toString(),
              QStringLiteral("text/plain;charset=utf-8"));
    EXPECT_EQ(drop.value(QStringLiteral("text")).toString(), QStringLiteral("dragged text \u00e9"));
    // The clip stays where it was.
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"dragged text \u00e9"}));
}

TEST_F(PanesDragX11Test, ASetRowDraggedIntoAGtkWindowDeliversAFolderThatReadsBack)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("one"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("two"), 2);
    const QString privateFolder = folder.filePath(QStringLiteral("private"));
    QDir().mkpath(privateFolder);
    // The dragged set is written out as a folder, and this callback says where. The test can then
    // tell that the path it gets back lies inside.
    services->privateTemporaryFolder = [privateFolder] { return privateFolder; };
    const auto view = openView();
    ASSERT_TRUE(startTarget());
    PlainClipsetList* sets = view->clipsetPane();
    // Looked up by name because the list holds other sets besides Work, History among them.
    const int work = view->state().container().indexOfName(QStringLiteral("Work"));
    const QRect row = sets->visualRect(sets->model()->index(work, 0));
    // Presses a quarter of the row's width to the left of its middle, so near x 50 on a row 200
    // pixels wide.
    dragTo(sets->viewport()->mapToGlobal(row.center() - QPoint(row.width() / 4, 0)));
    const QJsonObject drop = nextReply(10000);
    ASSERT_EQ(drop.value(QStringLiteral("target")).toString(), QStringLiteral("text/uri-list"));
    // A text/uri-list ends its lines with a line break, which trimmed() removes so that the rest
    // parses as one URL.
    const QString path =
        QUrl(drop.value(QStringLiteral("text")).toString().trimmed()).toLocalFile();
    EXPECT_TRUE(path.startsWith(privateFolder + "/"));
    // Read after the drop is over: the folder has to outlast the drag, since the receiver opens it
    // only then.
    const auto read = ClipSetFolderReader::readClipsetFolder(path);
    ASSERT_EQ(read.status, ClipSetFolderReader::ClipsetFolderStatus::ok);
    EXPECT_EQ(read.clipsetName, QStringLiteral("Work"));
    EXPECT_EQ(read.clipFiles.size(), 2);
}

} // namespace
