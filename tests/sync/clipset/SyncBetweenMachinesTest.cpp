#include "CloudAccountTest.h"
#include "CloudTestWorld.h"
#include "ConsoleCapture.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudReference.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "sync/clipset/ClipSetLocalCache.h"
#include "sync/coordinator/CloudSyncCoordinator.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// One step of a scenario, done on one machine.
struct Step {
    enum class Op {
        Copy,       // a: set, b: text
        AddSet,     // a: set
        Rename,     // a: old, b: new
        Move,       // a: text, b: target set
        DeleteClip, // a: text
        DeleteSet,  // a: set
        GoOffline,  // sync off
        GoOnline,   // sync on
        Restart,    // quit and start again
        Settle,     // wait until both machines agree with the server
    };
    char machine;
    Op op;
    QString a;
    QString b;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // The sets and their clips every side ends with.
    Picture expected;
};

using Op = Step::Op;

std::vector<Scenario> scenarios()
{
    return {
        {"ACopyOnAReachesB",
         {{'A', Op::Copy, "History", "hello"}},
         picture({{"History", {"hello"}}})},
        {"ANewSetWithAClip",
         {{'A', Op::AddSet, "Work"}, {'A', Op::Copy, "Work", "w1"}},
         picture({{"Work", {"w1"}}})},
        {"ARenameReachesB",
         {{'A', Op::AddSet, "Old"},
          {'A', Op::Copy, "Old", "o1"},
          {'A', Op::Settle},
          {'A', Op::Rename, "Old", "New"}},
         picture({{"New", {"o1"}}})},
        {"AMoveReachesBOnce",
         {{'A', Op::Copy, "History", "m1"}, {'A', Op::Settle}, {'A', Op::Move, "m1", "Favorites"}},
         picture({{"Favorites", {"m1"}}})},
        {"ADeletedClipAndSetLeaveB",
         {{'A', Op::AddSet, "Gone"},
          {'A', Op::Copy, "Gone", "g1"},
          {'A', Op::Copy, "History", "keep"},
          {'A', Op::Copy, "History", "drop"},
          {'A', Op::Settle},
          {'B', Op::DeleteClip, "drop"},
          {'A', Op::DeleteSet, "Gone"}},
         picture({{"History", {"keep"}}})},
        {"OfflineChangesOnBArriveWhenItComesBack",
         {{'A', Op::Copy, "History", "x1"},
          {'A', Op::Copy, "History", "x2"},
          {'A', Op::Settle},
          {'B', Op::GoOffline},
          {'B', Op::DeleteClip, "x1"},
          {'B', Op::Copy, "History", "b-offline"},
          {'B', Op::AddSet, "Travel"},
          {'B', Op::GoOnline}},
         picture({{"History", {"x2", "b-offline"}}, {"Travel", {}}})},
        {"ADeletionWhileAIsAwayReachesA",
         {{'A', Op::Copy, "History", "y1"},
          {'A', Op::Copy, "History", "y2"},
          {'A', Op::Settle},
          {'A', Op::GoOffline},
          {'B', Op::DeleteClip, "y1"},
          {'B', Op::Settle},
          {'A', Op::GoOnline}},
         picture({{"History", {"y2"}}})},
        {"RestartsDuplicateNothing",
         {{'A', Op::AddSet, "Work"},
          {'A', Op::Copy, "Work", "r1"},
          {'B', Op::Copy, "History", "r2"},
          {'A', Op::Settle},
          {'A', Op::Restart},
          {'B', Op::Restart},
          {'A', Op::Settle},
          {'B', Op::Restart}},
         picture({{"Work", {"r1"}}, {"History", {"r2"}}})},
    };
}

class SyncBetweenMachinesTest : public CloudAccountTest {
protected:
    // Both keep every text copy, duplicates too, in History.
    static void keepEveryTextCopy(SyncMachine& a, SyncMachine& b)
    {
        for (SyncMachine* machine : {&a, &b}) {
            machine->services.settings->setBool(DefaultsKey::ShowTextClip, true);
            machine->services.settings->setBool(DefaultsKey::DeleteDuplicateClips, false);
            machine->services.settings->setInteger(DefaultsKey::ClipsLimit, 1000);
        }
    }

    // Both keep every text copy; A syncs first, then B, and they agree.
    void startInTurn(SyncMachine& a, SyncMachine& b)
    {
        keepEveryTextCopy(a, b);
        a.startSync();
        ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
        b.startSync();
        ASSERT_TRUE(converge(a, b));
    }

    // Waits until both machines are idle and agree with the server.
    bool converge(SyncMachine& a, SyncMachine& b, Picture* seen = nullptr, int timeoutMs = 20000)
    {
        Picture last;
        const bool agreed = waitFor(
            [&] {
                if (!a.settled() || !b.settled())
                    return false;
                const Picture pa = a.picture();
                const Picture pb = b.picture();
                const Picture onServer = serverPicture(server());
                const bool ok = (!a.sync || pa == onServer) && (!b.sync || pb == onServer) &&
                                (!a.sync || !b.sync || pa == pb);
                last = pa;
                return ok;
            },
            timeoutMs);
        if (seen) {
            *seen = last;
            for (SyncMachine* m : {&a, &b}) {
                const auto cache = m->sync ? m->sync->clipSetCacheOrNil() : nullptr;
                *seen << QStringLiteral("%1 (%6 pushes) %2 fetching %3 pending %4: %5")
                             .arg(m->name())
                             .arg(m->sync ? m->sync->stateText() : QStringLiteral("off"))
                             .arg(cache && cache->isFetching())
                             .arg(cache ? cache->pendingOperations() : -1)
                             .arg(m->picture().join(QLatin1String(" | ")))
                             .arg(m->pushes);
            }
            *seen << QStringLiteral("server: ") +
                         serverPicture(server()).join(QLatin1String(" | "));
        }
        return agreed;
    }

    void run(SyncMachine& a, SyncMachine& b, const Step& step)
    {
        SyncMachine& m = step.machine == 'A' ? a : b;
        ClipStore& store = m.store();
        switch (step.op) {
        case Op::Copy:
            store.addNewClip(step.a, StoreTestFixture::textDictionary(step.b), step.b);
            break;
        case Op::AddSet:
            ASSERT_TRUE(store.addClipSet(step.a));
            break;
        case Op::Rename:
            store.renameClipSet(step.a, step.b);
            break;
        case Op::Move:
            store.moveClip(m.clipWithText(step.a).id(), step.b);
            break;
        case Op::DeleteClip:
            store.deleteClip(m.clipWithText(step.a).id(), true);
            break;
        case Op::DeleteSet:
            store.deleteClipSet(step.a);
            break;
        case Op::GoOffline:
            m.stopSync();
            break;
        case Op::GoOnline:
            m.startSync();
            break;
        case Op::Restart:
            m.restart();
            break;
        case Op::Settle: {
            Picture seen;
            ASSERT_TRUE(converge(a, b, &seen)) << seen.join(QLatin1String(" | ")).toStdString();
            break;
        }
        }
    }
};

TEST_P(SyncBetweenMachinesTest, TwoMachinesConverge)
{
    const QString only = qEnvironmentVariable("SYNC_SCENARIO");
    for (const Scenario& scenario : scenarios()) {
        if (!only.isEmpty() && only != QLatin1String(scenario.name))
            continue;
        SCOPED_TRACE(scenario.name);
        QString error;
        account = CloudTestWorld::instance().newAccount(GetParam(), &error);
        ASSERT_TRUE(error.isEmpty());
        inspector = CloudTestWorld::instance().service(account);
        SyncMachine a(QStringLiteral("A"), account);
        SyncMachine b(QStringLiteral("B"), account);
        a.startSync();
        ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
        b.startSync();
        ASSERT_TRUE(converge(a, b));
        for (const Step& step : scenario.steps) {
            run(a, b, step);
            if (HasFatalFailure())
                return;
        }
        Picture seen;
        EXPECT_TRUE(converge(a, b, &seen)) << seen.join(QLatin1String(" | ")).toStdString();
        const auto text = [](const Picture& p) {
            return p.join(QLatin1String(" | ")).toStdString();
        };
        EXPECT_EQ(text(a.picture()), text(scenario.expected));
        EXPECT_EQ(text(b.picture()), text(scenario.expected));
        EXPECT_EQ(text(serverPicture(server())), text(scenario.expected));
        // Deletions confirmed leave nothing queued.
        EXPECT_TRUE(getOfflineDeletedClips(*a.services.settings).isEmpty());
        EXPECT_TRUE(getOfflineDeletedClips(*b.services.settings).isEmpty());
        EXPECT_TRUE(getOfflineDeletedClipSets(*b.services.settings).isEmpty());
    }
}

// Copies made on both machines at the same time go up as new records only:
// a copy rewrites no record the machines share (its set, the clip it
// follows as the newest), so independent copies never meet in a conflict.
TEST_P(SyncBetweenMachinesTest, ACopyRewritesNoSharedRecord)
{
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    // Every copy stays in History.
    keepEveryTextCopy(a, b);
    a.startSync();
    ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
    b.startSync();
    a.store().addClip(StoreTestFixture::textCopy(QStringLiteral("first")));
    ASSERT_TRUE(converge(a, b));
    const CloudTestOps::Changes before = CloudTestOps::fetchChanges(server(), appZone);
    ASSERT_TRUE(before.finished);

    for (const char* text : {"a1", "a2", "a3"})
        a.store().addClip(StoreTestFixture::textCopy(QLatin1String(text)));
    for (const char* text : {"b1", "b2", "b3"})
        b.store().addClip(StoreTestFixture::textCopy(QLatin1String(text)));
    Picture seen;
    ASSERT_TRUE(converge(a, b, &seen)) << seen.join(QLatin1String(" | ")).toStdString();

    const CloudTestOps::Changes after = CloudTestOps::fetchChanges(server(), appZone, before.token);
    ASSERT_TRUE(after.finished);
    QStringList written;
    for (const CloudRecord& record : after.changed)
        written << record.recordType() + QLatin1Char(':') +
                       record.value(QStringLiteral("clipText")).string().value_or(QString());
    written.sort();
    EXPECT_EQ(written.join(u' ').toStdString(), "Clip:a1 Clip:a2 Clip:a3 Clip:b1 Clip:b2 Clip:b3");
    // Each went up once: a copy's save on its way is not sent again when
    // the next copy takes the newest-clip mark from it.
    for (const CloudRecord& record : after.changed)
        EXPECT_EQ(record.recordChangeTag(), QStringLiteral("1"))
            << record.value(QStringLiteral("clipText")).string().value_or(QString()).toStdString();
}

// A clip changed while its first save is on its way goes up again after
// that save, as it is then: moved to another set, or given a trigger.
TEST_P(SyncBetweenMachinesTest, AChangeMadeWhileItsSaveIsOnItsWayGoesUpAfterIt)
{
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    ASSERT_NO_FATAL_FAILURE(startInTurn(a, b));

    // Each change in the same turn as its copy, before any answer came.
    a.store().addClip(StoreTestFixture::textCopy(QStringLiteral("moved")));
    a.store().moveClipToFavorites(a.clipWithText(QStringLiteral("moved")).id());
    a.store().addClip(StoreTestFixture::textCopy(QStringLiteral("titled")));
    a.store().updateClipTrigger(a.clipWithText(QStringLiteral("titled")).id(),
                                QStringLiteral("Greeting"), QStringLiteral("hi"), true, false,
                                true);
    ASSERT_GT(a.sync->clipSetCacheOrNil()->pendingOperations(), 0);
    Picture seen;
    ASSERT_TRUE(converge(a, b, &seen)) << seen.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(b.picture(), picture({{QStringLiteral("Favorites"), {QStringLiteral("moved")}},
                                    {QStringLiteral("History"), {QStringLiteral("titled")}}}));
    QString title;
    for (const CloudRecord& record : CloudTestOps::fetchChanges(server(), appZone).changed)
        if (record.value(QStringLiteral("clipText")).string() == QStringLiteral("titled"))
            title = record.value(QStringLiteral("triggerTitle")).string().value_or(QString());
    EXPECT_EQ(title, QStringLiteral("Greeting"));
}

// While another machine keeps copying, each of its copies a push of its
// own, this machine's fetches gather what came in half a second or so
// rather than one push each, and it still ends with every copy.
TEST_P(SyncBetweenMachinesTest, PushesComingWhileAFetchRunsAreFetchedTogether)
{
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    ASSERT_NO_FATAL_FAILURE(startInTurn(a, b));
    const std::shared_ptr<ClipSetLocalCache> cache = b.sync->clipSetCacheOrNil();
    ASSERT_TRUE(cache);
    int fetches = 0;
    cache->fetchFinished = [&fetches](bool) { ++fetches; };

    // A copy every 50 ms for two seconds.
    QElapsedTimer copying;
    copying.start();
    std::map<QString, QStringList> expected;
    for (int i = 0; i < 40; ++i) {
        const QString text = QStringLiteral("steady-%1").arg(i);
        a.store().addClip(StoreTestFixture::textCopy(text));
        expected[QStringLiteral("History")] << text;
        waitFor([] { return false; }, 50);
    }
    const qint64 spent = copying.elapsed();
    Picture seen;
    ASSERT_TRUE(converge(a, b, &seen)) << seen.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(b.picture(), picture(expected));
    // One fetch per half second of copying, and the first and last ones.
    EXPECT_LE(fetches, int(spent / 500) + 3) << "in " << spent << " ms";
}

// Records this system would never write, put on the server by someone
// else: each is skipped with one line, nothing is deleted (on the server or
// here), and the good records still arrive.
TEST_P(SyncBetweenMachinesTest, BadRecordsAreSkippedAndNothingIsDeleted)
{
    const auto db = server();
    ASSERT_FALSE(CloudTestOps::createZone(db, appZone).has_value());
    const auto id = [](const char* name) {
        return CloudRecordID(QString::fromLatin1(name), appZone);
    };
    CloudRecord goodSet(QStringLiteral("Clipset"), id("GOOD-SET"));
    goodSet.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Good")));
    goodSet.setValue(QStringLiteral("createdDate"),
                     CloudValue(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)));
    CloudRecord noDate(QStringLiteral("Clipset"), id("NO-DATE"));
    noDate.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Dateless")));
    CloudRecord noName(QStringLiteral("Clipset"), id("NO-NAME"));
    noName.setValue(QStringLiteral("createdDate"),
                    CloudValue(QDateTime::fromMSecsSinceEpoch(2000, Qt::UTC)));
    const auto clip = [&](const char* name, const char* text, const CloudRecordID& parent) {
        CloudRecord record(QStringLiteral("Clip"), id(name));
        record.setValue(QStringLiteral("clipText"), CloudValue(QString::fromLatin1(text)));
        record.setValue(QStringLiteral("hashKey"), CloudValue(qint64(qHash(QByteArray(text)))));
        record.setValue(QStringLiteral("osType"), CloudValue(qint64(2)));
        record.setValue(QStringLiteral("isSystemClip"), CloudValue(false));
        record.setValue(QStringLiteral("createdDate"), CloudValue(QDateTime::currentDateTimeUtc()));
        record.setValue(QStringLiteral("clipset"),
                        CloudReference(parent, CloudReference::Action::DeleteSelf));
        return record;
    };
    CloudRecord good = clip("GOOD-CLIP", "good", goodSet.recordID());
    CloudRecord noHash = clip("NO-HASH", "nohash", goodSet.recordID());
    noHash.removeValue(QStringLiteral("hashKey"));
    CloudRecord noOs = clip("NO-OS", "noos", goodSet.recordID());
    noOs.removeValue(QStringLiteral("osType"));
    CloudRecord wrongType = clip("WRONG-TYPE", "wrong", goodSet.recordID());
    wrongType.setValue(QStringLiteral("hashKey"), CloudValue(QStringLiteral("not a number")));
    // The clip comes before its set: sets are applied first.
    const auto saved = CloudTestOps::modifyRecords(
        db, {good, noHash, noOs, wrongType, goodSet, noDate, noName}, {}, false);
    ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

    ConsoleCapture console;
    SyncMachine a(QStringLiteral("A"), account);
    a.startSync();
    ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
    // Let the push of the default sets finish too.
    ASSERT_TRUE(waitFor(
        [&] {
            return a.settled() && a.picture() == picture({{"Good", {"good"}}});
        },
        20000))
        << a.picture().join(QLatin1String(" | ")).toStdString();

    const QString all = console.lines().join(QLatin1Char('\n'));
    for (const char* name : {"NO-DATE", "NO-NAME", "NO-HASH", "NO-OS", "WRONG-TYPE"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(name))) << name;
    // Nothing was deleted on the server.
    const CloudTestOps::Changes after = CloudTestOps::fetchChanges(db, appZone);
    for (const char* name :
         {"NO-DATE", "NO-NAME", "NO-HASH", "NO-OS", "WRONG-TYPE", "GOOD-SET", "GOOD-CLIP"})
        EXPECT_TRUE(after.record(QString::fromLatin1(name)).has_value()) << name;
}

// A machine whose sync store can't be used keeps working locally.
TEST_P(SyncBetweenMachinesTest, AnUnusableAccountSaysSoAndKeepsTheDefaultSets)
{
    if (GetParam() != CloudBackendKind::Postgres)
        GTEST_SKIP() << "the embedded store is always there";
    CloudTestWorld::Account broken = account;
    broken.configuration.serverAddress.replace(account.role, QStringLiteral("nobody"));
    SyncMachine a(QStringLiteral("A"), broken);
    a.startSync();
    ASSERT_TRUE(waitFor([&] { return a.sync->state() == CloudSyncCoordinator::State::Unavailable; },
                        20000));
    EXPECT_EQ(a.sync->clipSetCacheOrNil(), nullptr);
    EXPECT_FALSE(a.sync->hasZoneCache());
    ASSERT_FALSE(a.services.alerts.requests.isEmpty());
    EXPECT_EQ(a.services.alerts.requests.constLast().messageText,
              QStringLiteral("Cloud account is unavailable."));
    EXPECT_EQ(a.picture(), picture({}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SyncBetweenMachinesTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
