// The store's and the clipboard engine's signals reach the update requests on
// the GUI thread, at once when emitted there and queued when emitted by a
// worker, each change's requests in the order the clip manager, the clip
// browser and the tray's menus have always had them.
#include "app/windows/GuiUpdateRequests.h"
#include "store/controller/StoreEvents.h"
#include "tests/app/support/GuiUpdateLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

Clip clipOfText(const QString& text)
{
    Clip clip;
    clip.clipText = text;
    return clip;
}

// One store signal and the log entries it must produce, in order. A member called emit compiles
// only with Qt's keyword macros off, so signals are raised with Q_EMIT here.
struct Case {
    const char* name;
    std::function<void(StoreEvents&)> emit;
    QStringList requests;
};

// Adding or deleting a clip yields three requests, while a reload yields two and leaves the main
// menu alone. The lists are compared whole, so a request that is extra, lost or out of order fails
// the case.
const Case kCases[] = {
    {"clipAdded",
     [](StoreEvents& store) { Q_EMIT store.clipAdded(QStringLiteral("Work"), clipOfText("new")); },
     {"clipAdded:Work:new", "browserClipsChanged", "refreshMainMenu"}},
    {"clipDeleted",
     [](StoreEvents& store) {
         Q_EMIT store.clipDeleted(QStringLiteral("Work"), clipOfText("old"));
     },
     {"clipDeleted:Work:old", "browserClipsChanged", "refreshMainMenu"}},
    {"clipsReloaded",
     [](StoreEvents& store) { Q_EMIT store.clipsReloaded(); },
     {"clipManagerReload", "browserClipsChanged"}},
    {"menuContentChanged",
     [](StoreEvents& store) { Q_EMIT store.menuContentChanged(); },
     {"refreshMainMenu"}},
    {"copyCounted", [](StoreEvents& store) { Q_EMIT store.copyCounted(); }, {"UpdateStatsGUI"}},
};

// Blocks the calling thread until the work is done, without running its event loop. Whatever the
// work queued for the GUI thread is therefore still waiting on return, and locals captured by
// reference outlive the worker.
void runOnWorker(const std::function<void()>& work)
{
    QThread* worker = QThread::create(work);
    worker->start();
    worker->wait();
    delete worker;
}

// Runs the event loop in slices of up to 20 ms, which is what delivers queued signals, and gives
// up after 5000 ms. The condition is read once more at the end, so the last slice counts too.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(GuiUpdateRequestsTest, EachStoreChangeBecomesItsRequestsAtOnceOnTheGuiThread)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, so the log holds the requests of one signal only.
        StoreEvents store;
        GuiUpdateRequests gui;
        connectStoreToGui(store, gui);
        GuiUpdateLog log(gui);
        c.emit(store);
        EXPECT_EQ(log.entries, c.requests);
    }
}

TEST(GuiUpdateRequestsTest, AChangeMadeByAWorkerArrivesOnTheGuiThreadInOrder)
{
    StoreEvents store;
    GuiUpdateRequests gui;
    connectStoreToGui(store, gui);
    GuiUpdateLog log(gui);
    QList<QThread*> threads;
    QObject receiver;
    // The receiver lives on the GUI thread, so these lambdas run there and may append to the list
    // without a lock.
    QObject::connect(&gui, &GuiUpdateRequests::clipAdded, &receiver,
                     [&threads] { threads << QThread::currentThread(); });
    QObject::connect(&gui, &GuiUpdateRequests::clipDeleted, &receiver,
                     [&threads] { threads << QThread::currentThread(); });
    QObject::connect(&gui, &GuiUpdateRequests::trayMenuRefresh, &receiver,
                     [&threads] { threads << QThread::currentThread(); });

    // The clips are temporaries that are gone before delivery; the queued calls carry their own
    // copies.
    runOnWorker([&store] {
        Q_EMIT store.clipAdded(QStringLiteral("History"), clipOfText("copied"));
        Q_EMIT store.menuContentChanged();
        Q_EMIT store.clipDeleted(QStringLiteral("Work"), clipOfText("gone"));
    });
    // Nothing ran on the worker: the requests wait for the GUI thread.
    EXPECT_TRUE(log.entries.isEmpty());
    // Three entries for the added clip, one for the menu change and three for the deleted clip
    // make 7.
    ASSERT_TRUE(waitFor([&] { return log.entries.size() == 7; }));
    EXPECT_EQ(log.entries,
              (QStringList{"clipAdded:History:copied", "browserClipsChanged", "refreshMainMenu",
                           "refreshMainMenu", "clipDeleted:Work:gone", "browserClipsChanged",
                           "refreshMainMenu"}));
    // One clipAdded, one clipDeleted and a trayMenuRefresh for each of the three menu refreshes
    // make 5.
    ASSERT_EQ(threads.size(), 5);
    for (QThread* thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(GuiUpdateRequestsTest, ARequestMadeByAWorkerReachesItsReceiverOnTheGuiThread)
{
    GuiUpdateRequests gui;
    QObject receiver;
    QList<ClipListCommand> received;
    QThread* receivedOn = nullptr;
    QObject::connect(&gui, &GuiUpdateRequests::clipListCommand, &receiver,
                     [&](ClipListCommand command) {
                         received << command;
                         receivedOn = QThread::currentThread();
                     });
    // Here the worker raises the signal on the requests object itself, with no store in between,
    // so the connection to the receiver alone has to carry it across threads.
    runOnWorker([&gui] { Q_EMIT gui.clipListCommand(ClipListCommand::deleteClip); });
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<ClipListCommand>{ClipListCommand::deleteClip});
    EXPECT_EQ(receivedOn, QCoreApplication::instance()->thread());
}
