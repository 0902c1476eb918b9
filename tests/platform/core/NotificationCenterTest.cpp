/*
 * Covers NotificationCenter, which keeps handlers by channel name and calls them when that channel
 * is posted. A post made on the GUI thread runs its handlers before it returns; one made on
 * another thread is carried over and handled on the GUI thread in posting order. A registration
 * belongs to a QObject owner and ends when the owner dies, or earlier through its id or through
 * owner and channel together.
 */
#include "platform/core/NotificationCenter.h"

#include "Tools.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrder)
{
    NotificationCenter center;
    QObject owner;
    QStringList log;
    center.addObserver("UpdateGUI", &owner,
                       [&](const Notification& n) { log << "first:" + n.object; });
    center.addObserver("refreshMainMenu", &owner, [&](const Notification&) { log << "other"; });
    center.addObserver("UpdateGUI", &owner,
                       [&](const Notification& n) { log << "second:" + n.object; });
    center.post("UpdateGUI", "RefreshGUI");
    EXPECT_EQ(log, (QStringList{"first:RefreshGUI", "second:RefreshGUI"}));
}

TEST(NotificationCenterTest, TellsAMissingObjectFromAnEmptyOne)
{
    NotificationCenter center;
    QObject owner;
    QList<Notification> seen;
    center.addObserver("refreshMainMenu", &owner, [&](const Notification& n) { seen << n; });
    center.post("refreshMainMenu");
    // QString("") is empty but not null, whereas the post above passes no object at all.
    // hasObject() must therefore tell null from empty; a test with isEmpty() would merge the two.
    center.post("refreshMainMenu", QString(""));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen.at(0).hasObject());
    EXPECT_TRUE(seen.at(1).hasObject());
    EXPECT_EQ(seen.at(1).name, "refreshMainMenu");
}

TEST(NotificationCenterTest, ChannelNamesAreCaseSensitive)
{
    NotificationCenter center;
    QObject owner;
    int calls = 0;
    center.addObserver("refreshMainMenu", &owner, [&](const Notification&) { ++calls; });
    center.post("RefreshMainMenu");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, ObserversGoAwayWithTheirOwner)
{
    NotificationCenter center;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    center.addObserver("UpdateGUI", owner.get(), [&](const Notification&) { ++calls; });
    center.addObserver("SelectClipSet", owner.get(), [&](const Notification&) { ++calls; });
    EXPECT_EQ(center.observerCount("UpdateGUI"), 1);
    // Destroying the owner ends its registrations on both channels, with no explicit removal.
    owner.reset();
    EXPECT_EQ(center.observerCount("UpdateGUI"), 0);
    EXPECT_EQ(center.observerCount("SelectClipSet"), 0);
    center.post("UpdateGUI");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, RemovalDuringDeliverySkipsTheRemovedAndAdditionsWait)
{
    NotificationCenter center;
    QObject owner;
    auto victim = std::make_unique<QObject>();
    QStringList log;
    // Captured by reference because the id is known only after the first handler is registered;
    // the handler reads it when the post runs.
    NotificationCenter::ObserverId second = 0;
    center.addObserver("UpdateGUI", &owner, [&](const Notification&) {
        log << "first";
        center.removeObserver(second);
        victim.reset(); // the third observer's owner dies during the post
        // Added to the very channel being delivered, so the running post must not reach it, or
        // "late" would join the log.
        center.addObserver("UpdateGUI", &owner, [&](const Notification&) { log << "late"; });
    });
    second = center.addObserver("UpdateGUI", &owner, [&](const Notification&) { log << "second"; });
    center.addObserver("UpdateGUI", victim.get(), [&](const Notification&) { log << "third"; });
    center.post("UpdateGUI");
    EXPECT_EQ(log, QStringList{"first"});
    log.clear();
    // Removes both the first handler and the one added during delivery; if either stayed, the next
    // post would log something.
    center.removeObservers(&owner, "UpdateGUI");
    center.post("UpdateGUI");
    EXPECT_TRUE(log.isEmpty());
}

TEST(NotificationCenterTest, AnObserverMayPostFromItsHandler)
{
    NotificationCenter center;
    QObject owner;
    QStringList log;
    center.addObserver("UpdateGUI", &owner, [&](const Notification& n) {
        log << "update:" + n.object;
        // The inner post is delivered at once, inside this handler, so "menu" follows
        // "update:AddNewClip" before the outer post returns. It goes to another channel and so
        // does not call this handler again.
        if (n.object == "AddNewClip")
            center.post("refreshMainMenu");
    });
    center.addObserver("refreshMainMenu", &owner, [&](const Notification&) { log << "menu"; });
    center.post("UpdateGUI", "AddNewClip");
    EXPECT_EQ(log, (QStringList{"update:AddNewClip", "menu"}));
}

TEST(NotificationCenterTest, PostsFromAWorkerArriveOnTheGuiThreadInOrder)
{
    NotificationCenter center;
    QObject owner;
    QStringList objects;
    bool allOnGuiThread = true;
    center.addObserver("UpdateStatsGUI", &owner, [&](const Notification& n) {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
        objects << n.object;
    });
    std::thread worker([&] {
        // The number string is a temporary and the worker ends before delivery, so the text has to
        // stay alive with the pending notification.
        for (int i = 0; i < 50; ++i)
            center.post("UpdateStatsGUI", QString::number(i));
    });
    worker.join();
    EXPECT_TRUE(objects.isEmpty()); // nothing ran on the worker
    ASSERT_TRUE(waitFor([&] { return objects.size() == 50; }));
    EXPECT_TRUE(allOnGuiThread);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(objects.at(i), QString::number(i));
}

TEST(NotificationCenterTest, AnObserverNeedsAnOwner)
{
    NotificationCenter center;
    // Without an owner nothing would end the registration, so it is refused: the id is 0 and the
    // count stays 0.
    EXPECT_EQ(center.addObserver("UpdateGUI", nullptr, [](const Notification&) {}), 0u);
    EXPECT_EQ(center.observerCount("UpdateGUI"), 0);
}

} // namespace
