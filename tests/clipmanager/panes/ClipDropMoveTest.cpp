// Moving a clip of the window's list onto a clip-set row: only the window's
// own drag is taken, never onto the clip's own set, by stored id; a full
// target makes room by its own oldest clip; a move the store did not make
// is reported and reloaded.

#include "PanesFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QMimeData>

namespace {

// Adds the two helpers for drags to the shared fixture; the tests hand the data straight to
// drop(), so no mouse or real drag is involved.
class ClipDropMoveTest : public PanesFixture {
protected:
    // Lets the given ClipDropMove mark the data itself. Which object marks it matters: the same id
    // marked by another window's object is refused.
    std::unique_ptr<QMimeData> dragOf(const ClipDropMove& from, qint64 storeId)
    {
        auto data = std::make_unique<QMimeData>();
        from.markDrag(*data, storeId);
        return data;
    }
    // Returns a reference into the window's list. A move changes that list, so a test that needs
    // the clip afterwards has to copy it first. Place 0 is the newest clip.
    const ManagerClip& historyClip(int place)
    {
        return container().at(indexOf(QStringLiteral("History"))).clipList.at(place);
    }
};

TEST_F(ClipDropMoveTest, ADroppedClipMovesInStoreAndWindowAndTheMoveIsAnnounced)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    addText(QStringLiteral("History"), QStringLiteral("two"), 2);
    open();
    QStringList moves;
    // Each announcement is written as "from>to@time", so one comparison checks the two set names,
    // the creation date and that there was a single signal.
    QObject::connect(
        &guiUpdates, &GuiUpdateRequests::clipMoved, &watcher,
        [&moves](const QString& from, const QString& to, const QDateTime& clipCreated) {
            moves << from + QLatin1Char('>') + to + QLatin1Char('@') +
                         clipCreated.toString(Qt::ISODateWithMs);
        });
    // A copy, not a reference: the drop takes this clip out of the History list, and its creation
    // date is still needed below. "two" has the higher time and so stands at place 0.
    const ManagerClip two = historyClip(0);
    const auto data = dragOf(*drops, two.storeId);
    const int work = indexOf(QStringLiteral("Work"));
    // The question asked while dragging and the drop itself must agree for the same data and row.
    ASSERT_TRUE(drops->canDrop(data.get(), work));
    EXPECT_TRUE(drops->drop(data.get(), work));
    // Store and window are checked separately: textsOf() reads what is stored, titles() what the
    // window lists.
    EXPECT_EQ(textsOf(QStringLiteral("Work")), (QStringList{"two"}));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"one"}));
    EXPECT_EQ(ClipManagerFixture::titles(container().at(indexOf(QStringLiteral("History")))),
              (QStringList{"one"}));
    // "one" stood at place 1 below "two". With "two" gone it carries id 0, so the ids follow the
    // places that remain.
    EXPECT_EQ(ClipManagerFixture::ids(container().at(indexOf(QStringLiteral("History")))),
              (QStringList{"0"}));
    // The drop does not change the selection: the window stays on the set the clip came from.
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("History"));
    EXPECT_EQ(moves, QStringList{"History>Work@" + two.creationDate.toString(Qt::ISODateWithMs)});
    // Another window showing Work lists the clip there too.
    const auto other = openContent();
    // This window is opened after the move and has to list the clip under Work from what was
    // stored.
    other->actions->changeSelectedClipSet(
        other->state->container().at(other->state->container().indexOfName("Work")));
    EXPECT_EQ(ClipManagerFixture::titles(*other->state->selectedClipSet()), (QStringList{"two"}));
}

TEST_F(ClipDropMoveTest, OnlyTheWindowsOwnDragOfAClipOfTheSelectedSetIsTaken)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    open();
    // A real stored id, used for the drags below, so that a refusal cannot be put down to an
    // unknown clip.
    const qint64 id = historyClip(0).storeId;
    const int work = indexOf(QStringLiteral("Work"));
    const int history = indexOf(QStringLiteral("History"));

    // Another program's data.
    QMimeData foreign;
    foreign.setText(QStringLiteral("hello"));
    foreign.setData(QStringLiteral("text/uri-list"), "file:///etc/passwd\r\n");
    // The private type from another window.
    const auto elsewhere = std::make_unique<HeadlessContent>(*services, guiUpdates);
    // A second window on the same services and store. Its drag carries the right type and a valid
    // id, yet it was marked by another object and must be refused.
    ClipDropMove otherDrops(*elsewhere->state, *services, *elsewhere->actions);
    const auto fromOther = dragOf(otherDrops, id);
    // A forged payload.
    QMimeData forged;
    // The right type with content that markDrag() did not write: the type alone does not get a
    // drop accepted.
    forged.setData(QString::fromLatin1(ClipDropMove::kMimeType), "x 1");
    // This window's own drag, onto the clip's own set.
    const auto own = dragOf(*drops, id);

    // The two kinds of bad input are tried in turn: data that is not this window's drag, then a
    // good drag onto a bad target. Work is a valid row for the first three, so the data must be
    // what stops them.
    EXPECT_FALSE(drops->drop(&foreign, work));
    EXPECT_FALSE(drops->drop(fromOther.get(), work));
    EXPECT_FALSE(drops->drop(&forged, work));
    EXPECT_FALSE(drops->drop(own.get(), history));
    EXPECT_FALSE(drops->drop(nullptr, work));
    // No row has the number 99; a place outside the list is refused before it can be used as an
    // index.
    EXPECT_FALSE(drops->drop(own.get(), 99));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"one"}));
    EXPECT_TRUE(textsOf(QStringLiteral("Work")).isEmpty());
    // A clip that is not in the selected set.
    select(QStringLiteral("Favorites"));
    // The same drag data would have been good while History was selected. The selection is looked
    // at again when the clip is dropped, not just when the drag begins.
    EXPECT_FALSE(drops->drop(own.get(), work));
    EXPECT_TRUE(textsOf(QStringLiteral("Work")).isEmpty());
}

TEST_F(ClipDropMoveTest, AFullTargetLosesItsOwnOldestStoredClip)
{
    // Work starts full, with "old" at 2 and "new" at 3. Taking in "moved" at 4 pushes out the
    // oldest clip of Work. History's "old" is older still, at 1, but belongs to another set and
    // stays.
    settings->setInteger(QString(DefaultsKey::ClipsLimit), 2);
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("old"), 1); // same content elsewhere
    addText(QStringLiteral("Work"), QStringLiteral("old"), 2);
    addText(QStringLiteral("Work"), QStringLiteral("new"), 3);
    addText(QStringLiteral("History"), QStringLiteral("moved"), 4);
    open();
    const auto data = dragOf(*drops, historyClip(0).storeId);
    EXPECT_TRUE(drops->drop(data.get(), indexOf(QStringLiteral("Work"))));
    // The moved clip keeps its place by age: at 4 it is newer than "new" at 3 and comes first.
    EXPECT_EQ(textsOf(QStringLiteral("Work")), (QStringList{"moved", "new"}));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"old"}));
}

TEST_F(ClipDropMoveTest, AMoveTheStoreDidNotMakeIsReportedAndReloaded)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    open();
    watchAlerts();
    const auto data = dragOf(*drops, historyClip(0).storeId);
    // The row is looked up before the rename, while the window still knows the set as Work. The
    // drop then names a set the store no longer has.
    const int work = indexOf(QStringLiteral("Work"));
    // The set was renamed behind the window's back (nothing reloads it).
    store->renameClipSet(QStringLiteral("Work"), QStringLiteral("Elsewhere"));
    EXPECT_FALSE(drops->drop(data.get(), work));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"one"}));
    // One failed move gives one alert, not one for the failure and another for the reload.
    EXPECT_EQ(shown.size(), 1);
    // The window now shows the new name in place of the old one, which proves that it read its
    // list again from the store.
    EXPECT_EQ(indexOf(QStringLiteral("Work")), -1);
    EXPECT_GE(indexOf(QStringLiteral("Elsewhere")), 0);
    EXPECT_EQ(ClipManagerFixture::titles(container().at(indexOf(QStringLiteral("History")))),
              (QStringList{"one"}));
}

} // namespace
