#include "tests/clipboard/engine/EngineTestSupport.h"

#include "ClipboardTestSupport.h"
#include "GtkEntry.h"
#include "TestSession.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/actions/StartLineEndLineWindow.h"
#include "platform/applications/X11DesktopApplications.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace {

class EngineX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        engine = std::make_unique<RealEngine>(folder.filePath(QStringLiteral("Store")),
                                              folder.filePath(QStringLiteral("settings.plist")));
        ASSERT_TRUE(engine->isValid());
    }
    void TearDown() override { engine.reset(); }

    QStringList historyTexts() { return engine->textsOf(QStringLiteral("History")); }

    // Another program copies the text and keeps serving it until the next
    // copy replaces it.
    QProcess* copyWithXclip(const QString& text)
    {
        QProcess* process = startTool(QStringLiteral("xclip"),
                                      {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                       QStringLiteral("clipboard"), QStringLiteral("-i")},
                                      text.toUtf8());
        owners.emplace_back(process);
        return process;
    }

    QTemporaryDir folder;
    std::unique_ptr<RealEngine> engine;
    std::vector<std::unique_ptr<QProcess>> owners;
};

} // namespace

TEST_F(EngineX11, FiftyCopiesFiftyMillisecondsApartGiveFiftyClips)
{
    engine->clipboard->startWatching();
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer since;
        since.start();
        const qint64 before = engine->systemClipboard.changeCount();
        copyWithXclip(QStringLiteral("copy %1").arg(i, 2, 10, QLatin1Char('0')));
        // The next copy follows 50 ms after this one took the clipboard, and
        // not before this one was read: once the next copy has replaced it,
        // no reader can fetch it, and on a busy machine a read may take longer
        // than 50 ms.
        ASSERT_TRUE(waitFor(
            [&] {
                const qint64 now = engine->systemClipboard.changeCount();
                return now > before && engine->systemClipboard.currentSnapshot().changeCount == now;
            },
            10000))
            << "copy " << i;
        waitFor([&] { return since.elapsed() >= 50; }, 1000);
    }
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() == 50; }, 10000))
        << historyTexts().size() << " clips: " << historyTexts().join(u',').toStdString();
    const QStringList texts = historyTexts();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(texts.at(49 - i), QStringLiteral("copy %1").arg(i, 2, 10, QLatin1Char('0')));
}

TEST_F(EngineX11, ACopyReachesTheStoreFromTheClipboardsEventWithNoTimerRunning)
{
    engine->clipboard->startWatching();
    // Nothing of the engine or of the clipboard it watches is timed at rest:
    // the owner change that the X server announces is what starts a tick.
    auto timersAtRest = [&] {
        int timers = 0;
        QList<QObject*> objects{engine->clipboard.get(), &engine->systemClipboard};
        objects += engine->clipboard->findChildren<QObject*>();
        objects += engine->systemClipboard.findChildren<QObject*>();
        for (QObject* object : objects)
            timers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
        return timers;
    };
    waitFor([] { return false; }, 300);
    EXPECT_EQ(timersAtRest(), 0);
    copyWithXclip(QStringLiteral("first by event"));
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() == 1; }, 10000));
    // Still nothing timed after a copy, and a later copy is taken as well.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(timersAtRest(), 0);
    copyWithXclip(QStringLiteral("second by event"));
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() == 2; }, 10000));
    EXPECT_EQ(historyTexts(),
              (QStringList{QStringLiteral("second by event"), QStringLiteral("first by event")}));
    EXPECT_EQ(engine->clipboard->seenChangeCount(), engine->systemClipboard.changeCount());
}

TEST_F(EngineX11, ABurstOfCopiesTenMillisecondsApartGivesEachCopyReadOnceInOrder)
{
    engine->clipboard->startWatching();
    OwnerProcess copier = startTestOwner({QStringLiteral("--burst"), QStringLiteral("50"),
                                          QStringLiteral("--interval-ms"), QStringLiteral("10")});
    ASSERT_TRUE(copier.process());
    ASSERT_TRUE(waitFor([&] { return copier.process()->canReadLine(); }, 20000));
    EXPECT_EQ(copier.process()->readLine().trimmed(), QByteArray("done"));
    // The last copy stays on the clipboard: it is always kept.
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList texts = historyTexts();
            return !texts.isEmpty() && texts.first() == QStringLiteral("copy 49");
        },
        10000))
        << historyTexts().join(u',').toStdString();
    waitFor([] { return false; }, 500);
    // A copy replaced before anyone could read it is gone from the desktop;
    // every other one is a clip of its own text, in the order of the copies,
    // and none is taken twice (also not one read under the next copy's turn).
    QStringList texts = historyTexts();
    std::reverse(texts.begin(), texts.end());
    int previous = -1;
    for (const QString& text : texts) {
        ASSERT_TRUE(text.startsWith(QStringLiteral("copy "))) << text.toStdString();
        const int number = text.mid(5).toInt();
        EXPECT_GT(number, previous) << texts.join(u',').toStdString();
        previous = number;
    }
    RecordProperty("kept", int(texts.size()));
}

TEST_F(EngineX11, APasswordCopyStaysInMemoryAndGoesWithTheNextCopy)
{
    engine->clipboard->startWatching();
    OwnerProcess owner = startTestOwner(
        {QStringLiteral("--text"), QStringLiteral("UTF8_STRING=hunter2-secret"),
         QStringLiteral("--text"), QStringLiteral("x-kde-passwordManagerHint=secret")});
    ASSERT_TRUE(waitFor([&] { return engine->store->getSystemClip().isVolatile(); }, 10000));
    const Clip password = engine->store->getSystemClip();
    EXPECT_EQ(password.clipDictionary().value(ClipboardType::String), QByteArray("hunter2-secret"));
    EXPECT_TRUE(
        password.clipDictionary().contains(QStringLiteral("org.nspasteboard.ConcealedType")));
    // Its owner goes: the password is not served in its place, and nothing
    // new is captured.
    owner.stop();
    waitFor([] { return false; }, 500);
    EXPECT_FALSE(xclipRead("UTF8_STRING").ok);
    copyWithXclip(QStringLiteral("after the password"));
    ASSERT_TRUE(waitFor([&] { return !historyTexts().isEmpty(); }, 10000));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("after the password")});
    EXPECT_FALSE(engine->store->getSystemClip().isVolatile());
    // Nothing of it reached the disk.
    engine.reset();
    for (const QFileInfo& file :
         QDir(folder.filePath(QStringLiteral("Store"))).entryInfoList(QDir::Files)) {
        QFile stored(file.absoluteFilePath());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_FALSE(stored.readAll().contains("hunter2")) << file.fileName().toStdString();
    }
}

TEST_F(EngineX11, OwnerThatExitsOrClearsLeavesNoExtraClip)
{
    engine->clipboard->startWatching();
    QProcess* owner = copyWithXclip(QStringLiteral("served then gone"));
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() == 1; }, 10000));
    owner->kill();
    owner->waitForFinished(3000);
    // The copy outlives its program: served by us now, and not taken again.
    ASSERT_TRUE(waitFor([] { return xclipRead("UTF8_STRING").ok; }, 10000));
    EXPECT_EQ(xclipRead("UTF8_STRING").data, QByteArray("served then gone"));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("served then gone")});
    runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                      QStringLiteral("-i"), QStringLiteral("/dev/null")});
    waitFor([] { return false; }, 500);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("served then gone")});
}

TEST_F(EngineX11, KillingTheProgramRightAfterACopyKeepsTheClip)
{
    engine.reset();
    std::unique_ptr<QProcess> probe(
        startTool(builtProgram(QStringLiteral("clipboard_engine_probe")),
                  {folder.filePath(QStringLiteral("Store")),
                   folder.filePath(QStringLiteral("settings.plist"))}));
    ASSERT_TRUE(waitFor([&] { return probe->canReadLine(); }, 15000));
    ASSERT_EQ(probe->readLine().trimmed(), QByteArray("ready"));
    copyWithXclip(QStringLiteral("keep me"));
    ASSERT_TRUE(waitFor([&] { return probe->canReadLine(); }, 10000));
    EXPECT_TRUE(probe->readLine().startsWith("committed"));
    ::kill(pid_t(probe->processId()), SIGKILL);
    probe->waitForFinished(5000);

    engine = std::make_unique<RealEngine>(folder.filePath(QStringLiteral("Store")),
                                          folder.filePath(QStringLiteral("settings.plist")));
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("keep me")});
}

TEST_F(EngineX11, CopyInAGtkEntryBecomesExactlyOneClip)
{
    engine->clipboard->startWatching();
    GtkEntry entry(QStringLiteral("tessarine-copy-entry"), QStringLiteral("copied in GTK"));
    ASSERT_TRUE(entry.waitUntilReady());
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")});
    // The copy key as the append and copy hot keys send it.
    engine->clipboard->sendCopyKeystroke();
    ASSERT_TRUE(waitFor([&] { return historyTexts().size() == 1; }, 15000))
        << "keys " << entry.keys().join(u',').toStdString();
    // GTK offers the text under several targets: still one clip.
    waitFor([] { return false; }, 600);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("copied in GTK")});
    const Clip clip = engine->store->getSystemClip();
    EXPECT_EQ(clip.category, ClipKind::Text);
    EXPECT_EQ(clip.clipDictionary().value(ClipboardType::String), QByteArray("copied in GTK"));
}

TEST_F(EngineX11, TriggerExpansionLandsInARealEntry)
{
    GtkEntry entry(QStringLiteral("tessarine-trigger-entry"), QStringLiteral("Regards ;sig "));
    ASSERT_TRUE(entry.waitUntilReady());
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "Best regards %yyyy");
    // ";sig" and the space that ended it.
    engine->clipboard->pasteTrigger(clip, ClipKind::Text, 5, false, true);
    const QString expected =
        QStringLiteral("Regards Best regards %1 ").arg(QDate::currentDate().year());
    EXPECT_TRUE(waitFor([&] { return entry.text() == expected; }, 15000))
        << entry.text().toStdString();
}

TEST_F(EngineX11, MultiplePasteTypesEveryQueuedClipIntoARealEntry)
{
    GtkEntry entry(QStringLiteral("tessarine-multiple-entry"));
    ASSERT_TRUE(entry.waitUntilReady());
    for (const char* text : {"one ", "two ", "three"}) {
        ClipDictionary clip;
        clip.insert(ClipboardType::String, text);
        engine->clipboard->queueForMultiplePaste(clip);
    }
    engine->clipboard->pasteMultiple();
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("one two three"); }, 15000))
        << entry.text().toStdString() << " keys " << entry.keys().join(u',').toStdString();
    EXPECT_TRUE(waitFor([&] { return engine->clipboard->multiplePasteQueue().isEmpty(); }, 5000));
}

TEST_F(EngineX11, PasteDeliversExactlyTheClipsRepresentations)
{
    GtkEntry entry(QStringLiteral("tessarine-paste-entry"));
    ASSERT_TRUE(entry.waitUntilReady());
    const QByteArray png = noisePng(64, 48);
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "héllo");
    clip.insert(ClipboardType::HTML, "<b>héllo</b>");
    clip.insert(ClipboardType::PNG, png);
    clip.insert(QStringLiteral("application/x-tessarine-test"), QByteArray("\x00\x01private", 9));
    // "History" is empty: nothing is put back afterwards.
    engine->clipboard->pasteClip(clip, ClipKind::Text);
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("héllo"); }, 15000))
        << entry.text().toStdString() << " keys " << entry.keys().join(u',').toStdString();

    const ReadBack targets = xclipRead("TARGETS");
    ASSERT_TRUE(targets.ok);
    const QList<QByteArray> offered = targets.data.trimmed().split('\n');
    const QSet<QByteArray> allowed{"TARGETS",      "TIMESTAMP",   "MULTIPLE",
                                   "SAVE_TARGETS", "UTF8_STRING", "STRING",
                                   "TEXT",         "text/plain",  "text/plain;charset=utf-8",
                                   "text/html",    "image/png",   "application/x-tessarine-test"};
    for (const QByteArray& target : offered)
        EXPECT_TRUE(allowed.contains(target)) << target.constData();
    EXPECT_EQ(xclipRead("UTF8_STRING").data, QByteArray("héllo"));
    EXPECT_EQ(xclipRead("text/html").data, QByteArray("<b>héllo</b>"));
    EXPECT_EQ(xclipRead("image/png").data, png);
    EXPECT_EQ(xclipRead("application/x-tessarine-test").data, QByteArray("\x00\x01private", 9));
    // Our own write did not come back as a clip.
    EXPECT_TRUE(historyTexts().isEmpty());
}

TEST_F(EngineX11, LineToolPastesIntoTheApplicationThatWasInFront)
{
    X11DesktopApplications desktopApps;
    GtkEntry entry(QStringLiteral("tessarine-linetool-entry"));
    ASSERT_TRUE(entry.waitUntilReady());
    StartLineEndLineWindow tool(
        [this](const QString& text) {
            engine->clipboard->pasteText(text);
            return true;
        },
        &desktopApps);
    tool.showWindow();
    tool.setClipText(QStringLiteral("abc"));
    // The tool has the focus while it is used, in Qt and for the window
    // manager (which is what tells the tool where to give it back).
    ASSERT_TRUE(waitFor(
        [&] {
            const std::optional<RunningApplication> front = desktopApps.frontmostApplication();
            return QGuiApplication::focusWindow() != nullptr && front &&
                   front->pid == QCoreApplication::applicationPid();
        },
        5000));
    tool.startLineTextField->setText(QStringLiteral("- "));
    tool.endLineTextField->setText(QStringLiteral(";"));
    tool.okPressed();
    EXPECT_FALSE(tool.isVisible());
    EXPECT_TRUE(waitFor([&] { return entry.text().contains(QStringLiteral("- abc;")); }, 8000))
        << entry.text().toStdString() << " keys " << entry.keys().join(u',').toStdString();
}
