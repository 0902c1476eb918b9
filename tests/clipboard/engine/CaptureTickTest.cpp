/*
 * Runs the capture engine against a fake system clipboard and checks which clips reach the store,
 * in which set and how often. A test creates the engine, simulates a copy, and then either lets
 * the started watch notice it or calls checkForChangesInClipboard by hand. The store is filled on
 * a later turn of the event loop, so waitFor shows that something happens and a spin before a
 * count shows that nothing more does. The clipboard's change count links the two sides: the engine
 * has dealt with a change once seenChangeCount equals it. Later tests add copy hooks, copy targets
 * and the reminder alert on top of this path.
 */
#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

using CaptureTick = EngineTestFixture;

// The starting point is the change count at the time the engine is created, not when the watch
// starts. Here the copy is older than the engine and is ignored; a copy made between createEngine
// and startWatching is taken, as a later test shows.
TEST_F(CaptureTick, WhatIsOnTheClipboardAtStartIsNotCaptured)
{
    systemClipboard.simulateCopyText(QStringLiteral("before"));
    createEngine();
    clipboard->startWatching();
    // There is no event to wait for when nothing should happen, so the loop runs for a while to
    // give a wrong capture the time to show up.
    spin(250);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);

    systemClipboard.simulateCopyText(QStringLiteral("after"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("after")});
    // The seen count has to catch up with the clipboard's, or the next check would take the same
    // copy for a new one.
    EXPECT_EQ(clipboard->seenChangeCount(), systemClipboard.changeCount());
}

// Checks speed, completeness and order in one run: the count must be i + 1 after copy i, so a lost
// copy stops the loop at once and a doubled one makes a later count wrong.
TEST_F(CaptureTick, EveryCopyBecomesExactlyOneClipWithinMilliseconds)
{
    createEngine();
    clipboard->startWatching();
    // Copies far closer together than a user makes them.
    for (int i = 0; i < 10; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("copy %1").arg(i));
        // The limit of 40 is part of the test. A capture that waited for a slow poll would store
        // the clip too late and fail here.
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == i + 1; }, 40))
            << "copy " << i;
    }
    // A copy stored twice could still turn up after the tenth was counted, so the total is checked
    // again after a pause.
    spin(250);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 10);
    // Sets list their newest clip first, so the last of the copies numbered 0 to 9 is at the
    // front.
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("copy 9"));
}

TEST_F(CaptureTick, NothingRunsWhileNobodyCopiesAndACopyIsTakenAtOnce)
{
    createEngine();
    clipboard->startWatching();
    // Work set off by the start of the watch gets time to end before the timers are looked at.
    spin(250);
    // No timer of the engine runs at rest: the clipboard's change is what
    // starts a tick.
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(clipboard.get()).isEmpty());
    // A QTimer registers with the dispatcher under itself, not under its parent, so the check
    // above can't see the engine's child timers. They are searched for here, at any depth.
    for (const QTimer* timer : clipboard->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    systemClipboard.simulateCopyText(QStringLiteral("noticed"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    EXPECT_EQ(clipboard->seenChangeCount(), systemClipboard.changeCount());
}

// The copy is newer than the engine but older than the watch. Starting the watch must compare the
// counts itself, because no further change of the clipboard will come to set off a tick.
TEST_F(CaptureTick, ACopyMadeBeforeTheWatchStartsIsTakenWhenItStarts)
{
    createEngine();
    systemClipboard.simulateCopyText(QStringLiteral("early"));
    // Without a watch or a check by hand the engine takes no notice of the copy, even though the
    // event loop runs.
    spin(50);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);
    clipboard->startWatching();
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("early")});
}

// The hook reads the store itself, so seenInStore holds what was stored at the moment the hook
// ran. If hooks ran before the commit, the list would stay empty and the wait below would fail.
TEST_F(CaptureTick, ClipIsCommittedBeforeTheHooksRun)
{
    createEngine();
    QStringList seenInStore;
    clipboard->addCopyHook([&](const ClipData& record) {
        seenInStore = textsOf(QStringLiteral("History"));
        EXPECT_EQ(record.clipText, QStringLiteral("hooked"));
        EXPECT_EQ(record.category, ClipKind::Text);
        EXPECT_TRUE(record.isSystemClip);
    });
    systemClipboard.simulateCopyText(QStringLiteral("hooked"));
    // The watch is not started in this test, so the tick has to be asked for by hand.
    clipboard->checkForChangesInClipboard();
    ASSERT_TRUE(waitFor([&] { return !seenInStore.isEmpty(); }));
    EXPECT_EQ(seenInStore, QStringList{QStringLiteral("hooked")});
}

// Two changes that move the count but bring nothing to store: a cleared clipboard, and a copy
// whose read does not complete. The engine must still adopt both counts.
TEST_F(CaptureTick, EmptiedClipboardAndVanishedOwnerGiveNoClip)
{
    createEngine();
    clipboard->startWatching();
    systemClipboard.simulateClear();
    ASSERT_TRUE(
        waitFor([&] { return clipboard->seenChangeCount() == systemClipboard.changeCount(); }));

    // The flag applies to the next read, so it is set before the copy: the running watch can start
    // that read as soon as the clipboard changes.
    systemClipboard.setNextReadIncomplete(true);
    systemClipboard.simulateCopyText(QStringLiteral("owner died while we read"));
    ASSERT_TRUE(
        waitFor([&] { return clipboard->seenChangeCount() == systemClipboard.changeCount(); }));
    // The seen count may move before a wrong clip would be stored, so the store is checked only
    // after some more turns.
    spin(150);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);
}

// A check with an unchanged count must end before any read. Otherwise every idle tick would ask
// the owner for its data again.
TEST_F(CaptureTick, NothingIsReadUntilTheCountMoves)
{
    createEngine();
    systemClipboard.simulateCopyText(QStringLiteral("x"));
    clipboard->checkForChangesInClipboard();
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    for (int i = 0; i < 5; ++i)
        clipboard->checkForChangesInClipboard();
    // Looked at before the event loop runs again, so a read started by one of the five checks
    // would still be pending here.
    EXPECT_EQ(systemClipboard.pendingReadCount(), 0);
    spin(50);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
}

// The read of one copy is overtaken by the engine's own write. The late result belongs to an older
// count and must be dropped, and the written text must not come back as a copy.
TEST_F(CaptureTick, OwnWriteDuringASlowReadIsNotCaptured)
{
    createEngine();
    // Deferred reads stay open until finishReading is called, which fixes the order of the steps
    // below: read begins, paste writes, read ends.
    systemClipboard.setReadsDeferred(true);
    systemClipboard.simulateCopyText(QStringLiteral("slow owner"));
    clipboard->checkForChangesInClipboard();
    // A paste writes and adopts its count while the read is under way.
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "pasted");
    clipboard->pasteClip(clip, ClipKind::Text);
    systemClipboard.finishReading();
    spin(150);
    // Zero covers both possible mistakes: neither "slow owner" nor "pasted" has become a clip.
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);
}

// Follows one copy with two formats into the record handed to the hooks: the target set becomes
// its type, the text's kind its category, and both formats stay in its dictionary.
TEST_F(CaptureTick, KindTitleAndTargetSetGoIntoTheRecord)
{
    createEngine();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    QList<ClipData> records;
    clipboard->addCopyHook([&](const ClipData& record) { records << record; });
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("https://example.org/x"));
    copy.setData(QStringLiteral("text/x-moz-url-priv"), "private");
    systemClipboard.simulateCopy(copy);
    clipboard->checkForChangesInClipboard();
    ASSERT_TRUE(waitFor([&] { return records.size() == 1; }));
    EXPECT_EQ(records.first().type, QStringLiteral("Work"));
    EXPECT_EQ(records.first().category, ClipKind::URL);
    EXPECT_EQ(records.first().clipText, QStringLiteral("https://example.org/x"));
    ASSERT_TRUE(records.first().clipDict.has_value());
    // The link text and the browser's private format: a format the engine has no use for itself is
    // kept as well.
    EXPECT_EQ(records.first().clipDict->size(), 2);
    EXPECT_EQ(textsOf(QStringLiteral("Work")),
              QStringList{QStringLiteral("https://example.org/x")});
}

// A set that receives one copy in place of the chosen target: the copy goes
// there as a copy of its own, and the chosen target takes the copies after.
TEST_F(CaptureTick, ACopyForASingleTargetIsACopyOfItsOwn)
{
    // Three copies run through one engine: into Work, into Favorites as a single copy, and into
    // Work again. The third shows that the single target leaves nothing behind.
    createEngine();
    clipboard->startWatching();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    QList<ClipData> records;
    clipboard->addCopyHook([&](const ClipData& record) { records << record; });
    // Waits on the hook's records rather than on a set, because the copies go to different sets.
    // The text is compared so that an earlier record does not end the wait.
    const auto copy = [&](const QString& text) {
        systemClipboard.simulateCopyText(text);
        return waitFor([&] { return !records.isEmpty() && records.last().clipText == text; });
    };
    ASSERT_TRUE(copy(QStringLiteral("routed")));
    // From this call on copyTarget gives the single target while chosenCopyTarget still gives the
    // user's choice. The returned value stands for this one copy and is handed to both the
    // keystroke and the end.
    const Clipboard::SetCopy intoFavorites =
        clipboard->awaitCopyIntoSet(QStringLiteral("Favorites"));
    EXPECT_EQ(clipboard->copyTarget(), QStringLiteral("Favorites"));
    EXPECT_EQ(clipboard->chosenCopyTarget(), QStringLiteral("Work"));
    clipboard->sendCopyKeystrokeIntoSet(intoFavorites);
    // The keystroke goes out on a later turn. The copy is simulated after it, in the order in
    // which an application would answer.
    ASSERT_TRUE(waitFor([&] { return keys.sent() == QStringList{QStringLiteral("copy")}; }));
    ASSERT_TRUE(copy(QStringLiteral("selection")));
    // Ends the single copy, so that the next one goes to Work again without another setCopyTarget.
    clipboard->endCopyIntoSet(intoFavorites);
    ASSERT_TRUE(copy(QStringLiteral("routed again")));

    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].type, QStringLiteral("Work"));
    EXPECT_FALSE(records[0].singleCopy);
    EXPECT_EQ(records[1].type, QStringLiteral("Favorites"));
    EXPECT_TRUE(records[1].singleCopy);
    EXPECT_EQ(records[2].type, QStringLiteral("Work"));
    EXPECT_FALSE(records[2].singleCopy);
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")), QStringList{QStringLiteral("selection")});
    EXPECT_EQ(clipboard->copyTarget(), QStringLiteral("Work"));
}

// The modal alert runs an event loop inside the engine's own work. The clip must be in the store
// before that, and ticks under the alert must not take the same copy again.
TEST_F(CaptureTick, ReminderComesAfterTheCommitAndTheTickIsNotReentered)
{
    createEngine();
    clipboard->startWatching();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    // Five copies into Work: the next one brings the reminder.
    for (int i = 1; i <= 5; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("copy %1").arg(i));
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == i; }));
    }
    ASSERT_EQ(clipboard->copiesSinceReminder(), 5);
    // Stays at -1 if the responder is never called, which can't be mistaken for a real count.
    int clipsWhileAsking = -1;
    alerts.responder = [&](const AlertRequest& request) {
        EXPECT_EQ(request.messageText,
                  QStringLiteral("Switch saving clips from\n'Work' back to Clip History?"));
        EXPECT_EQ(request.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("Not Yet")}));
        // Counted inside the alert: six means that the copy which brought the question was already
        // stored when it was asked.
        clipsWhileAsking = clipCount(QStringLiteral("Work"));
        // The alert is modal: ticks still come under it.
        for (int i = 0; i < 3; ++i) {
            clipboard->checkForChangesInClipboard();
            spin(100);
        }
        // The answer is the index of the button: 0 is "Yes" and 1 is "Not Yet", in the order
        // checked above.
        return AlertAnswer{0, false};
    };
    systemClipboard.simulateCopyText(QStringLiteral("sixth"));
    ASSERT_TRUE(waitFor([&] { return alerts.requests.size() == 1; }));
    spin(250);
    // The copy was stored once, before the question, and the ticks under
    // the open alert did not store it again.
    EXPECT_EQ(clipsWhileAsking, 6);
    EXPECT_EQ(textsOf(QStringLiteral("Work")).size(), 6);
    EXPECT_EQ(textsOf(QStringLiteral("Work")).first(), QStringLiteral("sixth"));
    // "Yes": the next copies go to History.
    EXPECT_EQ(clipboard->copyTarget(), QStringLiteral("History"));
    EXPECT_EQ(clipboard->copiesSinceReminder(), 0);
    systemClipboard.simulateCopyText(QStringLiteral("seventh"));
    ASSERT_TRUE(waitFor([&] { return textsOf(QStringLiteral("History")).first() == "seventh"; }));
    EXPECT_EQ(textsOf(QStringLiteral("Work")).size(), 6);
    EXPECT_EQ(textsOf(QStringLiteral("Work")).first(), QStringLiteral("sixth"));
}

// Declining must set the counter back without changing the target. Of twelve copies the sixth and
// the twelfth bring the question, so there are two alerts.
TEST_F(CaptureTick, NotYetKeepsTheTargetAndAsksAgainAfterSixMore)
{
    createEngine();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    alerts.defaultAnswer = AlertAnswer{1, false};
    clipboard->startWatching();
    // The expected number of alerts is (i + 1) / 6: one at i = 5 and two at i = 11. Waiting for
    // the alert before the next copy keeps the copies after it in the new count.
    for (int i = 0; i < 12; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("c%1").arg(i));
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == i + 1; }));
        // The reminder comes on a turn of its own after the sixth copy.
        if ((i + 1) % 6 == 0)
            EXPECT_TRUE(waitFor([&] { return alerts.requests.size() == (i + 1) / 6; }));
    }
    spin(250);
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(clipboard->copyTarget(), QStringLiteral("Work"));
}

// The reminder waits for its answer without holding the capture: copies
// made while it is up are stored at once, and they bring no second one.
TEST_F(CaptureTick, CopiesMadeWhileTheReminderIsUpAreStoredAtOnce)
{
    // Five copies bring the counter to one short of the reminder, so that the sixth opens the
    // alert and the copies made from inside it can be told apart from those before.
    createEngine();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    clipboard->startWatching();
    for (int i = 1; i <= 5; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("copy %1").arg(i));
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == i; }));
    }
    QStringList storedWhileAsking;
    int asked = 0;
    alerts.responder = [&](const AlertRequest&) {
        // A second question would be a failure, but it must not start seven more copies from
        // inside the first. It is answered at once and shows up in the number of requests.
        if (++asked > 1)
            return AlertAnswer{1, false};
        // Seven copies are one more than the six that bring a reminder, so they would raise a
        // second one if they counted while the first is open.
        for (int i = 1; i <= 7; ++i) {
            const QString text = QStringLiteral("meanwhile %1").arg(i);
            systemClipboard.simulateCopyText(text);
            // The newest clip is at index 0, and value gives an empty string instead of failing if
            // the list is empty. A copy held back until the answer would miss this wait and be
            // absent from storedWhileAsking.
            if (waitFor([&] { return textsOf(QStringLiteral("Work")).value(0) == text; }, 2000))
                storedWhileAsking << text;
        }
        return AlertAnswer{1, false};
    };
    systemClipboard.simulateCopyText(QStringLiteral("sixth"));
    ASSERT_TRUE(waitFor([&] { return alerts.requests.size() == 1; }));
    EXPECT_EQ(storedWhileAsking.size(), 7) << storedWhileAsking.join(u'|').toStdString();
    spin(250);
    EXPECT_EQ(alerts.requests.size(), 1);
    // Six copies up to the question and seven during it make 13, so nothing was lost or stored
    // twice.
    EXPECT_EQ(clipCount(QStringLiteral("Work")), 13);
    // Counted again from the answer on.
    EXPECT_EQ(clipboard->copiesSinceReminder(), 0);
}

// Copies into a set that receives one copy only (the copy-to-set menu and
// hot keys) are no copies to the chosen target: they bring no reminder,
// whether the chosen target is History or another set.
TEST_F(CaptureTick, OneOffCopiesIntoASetBringNoReminder)
{
    createEngine();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->startWatching();
    int copies = 0;
    // One complete copy into Favorites: announce it, send the keystroke, let the copy arrive, wait
    // for it to be stored, then end it. The running number gives every copy a new text and is also
    // the expected size of the set.
    const auto oneOff = [&] {
        // Keystrokes add up over the calls, so each call waits for one more than there were before
        // it.
        const int sent = int(keys.sent().size());
        const Clipboard::SetCopy into = clipboard->awaitCopyIntoSet(QStringLiteral("Favorites"));
        clipboard->sendCopyKeystrokeIntoSet(into);
        if (!waitFor([&] { return keys.sent().size() == sent + 1; }))
            return false;
        systemClipboard.simulateCopyText(QStringLiteral("one-off %1").arg(++copies));
        const bool stored =
            waitFor([&] { return clipCount(QStringLiteral("Favorites")) == copies; });
        clipboard->endCopyIntoSet(into);
        return stored;
    };
    // Eight are more than the six that bring a reminder for a chosen set, so one-off copies that
    // counted would show here.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(oneOff());
    EXPECT_TRUE(alerts.requests.isEmpty());

    clipboard->setCopyTarget(QStringLiteral("Work"));
    // The counter now stands one below the reminder. If any of the three one-off copies that
    // follow counted, the question would come.
    for (int i = 1; i <= 5; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("routed %1").arg(i));
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == i; }));
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(oneOff());
    // Still five: the one-off copies neither raised the counter nor set it back.
    EXPECT_EQ(clipboard->copiesSinceReminder(), 5);
    spin(250);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// Each call counts as one paste and adds its argument to the characters: two calls with 3 and 5
// give 2 pastes and 3 + 5 = 8 characters.
TEST_F(CaptureTick, PasteCountersCountWhatWasPasted)
{
    createEngine();
    clipboard->countPaste(3);
    clipboard->countPaste(5);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 2);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastedCharsCount), 8);
}

// Copies that arrive while the question is open must be stored in the order they were made. Five
// copies, then "first", "second" and "third", make the eight clips expected in Work.
TEST_F(CaptureTick, CopiesArrivingWhileTheEngineIsBusyAreAllKept)
{
    createEngine();
    clipboard->startWatching();
    store->addClipSet(QStringLiteral("Work"));
    clipboard->setCopyTarget(QStringLiteral("Work"));
    // Five copies into Work: the next one brings the reminder.
    for (int i = 1; i <= 5; ++i) {
        systemClipboard.simulateCopyText(QStringLiteral("copy %1").arg(i));
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == i; }));
    }
    ASSERT_EQ(clipboard->copiesSinceReminder(), 5);
    alerts.responder = [&](const AlertRequest&) {
        // Two more copies while the question is up.
        systemClipboard.simulateCopyText(QStringLiteral("second"));
        // Lets the event loop run between the two copies, so that they arrive under the open alert
        // one after the other.
        spin(20);
        systemClipboard.simulateCopyText(QStringLiteral("third"));
        spin(150);
        return AlertAnswer{1, false};
    };
    systemClipboard.simulateCopyText(QStringLiteral("first"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("Work")) == 8; }));
    spin(150);
    // The three newest clips, newest first, so the list runs against the order in which they were
    // copied.
    EXPECT_EQ(
        textsOf(QStringLiteral("Work")).mid(0, 3),
        (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(clipCount(QStringLiteral("Work")), 8);
}

// The event loop does not run between the three copies, so the count has moved three times before
// the engine can act. Taking only what is on the clipboard at that moment would give one clip
// instead of three.
TEST_F(CaptureTick, CopiesReadBeforeTheEngineGetsToThemAreNotLost)
{
    createEngine();
    clipboard->startWatching();
    // Three copies read while this thread does something else.
    for (const char* text : {"one", "two", "three"})
        systemClipboard.simulateCopyText(QString::fromLatin1(text));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 3; }));
    spin(150);
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}));
}
