/*
 * Drives a ClipBrowserState without a window or a store: the tests put hand-made sets into the
 * model, call the state as keys and setting changes would, and look at the highlight, the shown
 * set and the sizes. Two hooks stand between the state and the screen, one giving the free area
 * and one logging where the window would be placed. Settings have to be written before the call
 * that reads them, which is loadSettings() for a whole start or followSetting() for a single
 * change. The model has no store, so a reload empties it while the state keeps its own shown set.
 */
#include "app/windows/GuiUpdateRequests.h"
#include "browser/state/ClipBrowserState.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

BrowserClipSet makeSet(const QString& name, int clips)
{
    BrowserClipSet set;
    set.clipSetName = name;
    // The content counts as loaded already, since the model used here has no store to read it
    // from.
    set.contentLoaded = true;
    for (int i = 0; i < clips; ++i) {
        BrowserClip clip;
        // The counter is the clip's first position. It goes along when looping mode turns the
        // list, so the tests can tell clips apart by it.
        clip.counter = i;
        clip.id = QString::number(i);
        clip.clipSetName = name;
        clip.contentLoaded = true;
        set.clipList.append(clip);
    }
    return set;
}

// Gives each test a settings file in a folder of its own and round numbers to work with: boxes of
// 100 with a gap of 10, in a free area 1440 wide.
class BrowserStateTest : public ::testing::Test {
protected:
    BrowserStateTest()
    {
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        settings->setString(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Top/Center"));
        settings->setInteger(QString(DefaultsKey::CBBoxWidth), 100);
        settings->setInteger(QString(DefaultsKey::CBBoxHeight), 100);
        settings->setInteger(QString(DefaultsKey::CBBoxGap), 10);
        settings->setBool(QString(DefaultsKey::OneXSize), true);
        settings->setBool(QString(DefaultsKey::CBAppTrigger), true);
        model = std::make_unique<BrowserModel>(nullptr, *settings);
    }

    // Keeps the two lists of the model parallel, as a load from a store would.
    void setSets(const QList<BrowserClipSet>& sets)
    {
        model->clipSetList = sets;
        model->clipSetStrArr.clear();
        for (const BrowserClipSet& set : sets)
            model->clipSetStrArr << set.clipSetName;
    }

    std::unique_ptr<ClipBrowserState> makeState()
    {
        ClipBrowserState::Hooks hooks;
        // The frame is read at the time of the call, so a test can change it after the state has
        // been made.
        hooks.availableFrame = [this] { return available; };
        // Logs side and set name with a space between, such as "Top/Center History". Tests count
        // the entries to see how often the window was placed.
        hooks.placeWindow = [this](const QString& side, const QString& set) {
            placements << side + QLatin1Char(' ') + set;
        };
        return std::make_unique<ClipBrowserState>(*model, *settings, guiUpdates, std::move(hooks));
    }

    // Counters in list order and the highlighted one.
    static QList<qint64> order(const ClipBrowserState& state)
    {
        // The counters are read in list order, so a turned list shows up as a shifted row such as
        // 1, 2, 0.
        QList<qint64> counters;
        for (const BrowserClip& clip : state.selcClipSet->clipList)
            counters << clip.counter;
        return counters;
    }
    static QList<qint64> highlighted(const ClipBrowserState& state)
    {
        // Returns a list rather than one number, so that a second highlighted clip or none at all
        // fails the comparison.
        QList<qint64> counters;
        for (const BrowserClip& clip : state.selcClipSet->clipList)
            if (clip.isHighlightedClip)
                counters << clip.counter;
        return counters;
    }

    // Members are destroyed in reverse order: the model goes before the settings it was given, and
    // the settings before the folder that holds their file.
    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    GuiUpdateRequests guiUpdates;
    std::unique_ptr<BrowserModel> model;
    QRect available{0, 25, 1440, 875};
    QStringList placements;
};

TEST_F(BrowserStateTest, FirstValuesAndWindowHeight)
{
    auto state = makeState();
    // The placeholder set counts the trigger row.
    EXPECT_EQ(state->winHeight, 190);
    EXPECT_EQ(state->selection, QStringLiteral("History"));
    EXPECT_TRUE(placements.isEmpty());
    setSets({makeSet(QStringLiteral("History"), 3)});
    state->loadSettings();
    state->applySettings(false);
    // The History set has no trigger row although the setting is on, so the height falls by that
    // row's 30, from 190 to 160.
    EXPECT_EQ(state->winHeight, 160);
    EXPECT_EQ(placements, QStringList{QStringLiteral("Top/Center History")});
}

TEST_F(BrowserStateTest, LoadSettingsStartsWithTheFirstSetAndItsHighlight)
{
    struct Case {
        int clips;
        bool looping;
        qint64 highlighted;
    };
    // 1440 / 110 = 13 boxes fit; the middle one is 6.
    for (const Case c : {Case{20, true, 6}, Case{5, false, 0}, Case{13, true, 6}}) {
        SCOPED_TRACE(c.clips);
        setSets({makeSet(QStringLiteral("History"), c.clips), makeSet(QStringLiteral("W"), 1)});
        auto state = makeState();
        state->loadSettings();
        EXPECT_EQ(state->selcClipSet->clipSetName, QStringLiteral("History"));
        EXPECT_EQ(state->loopingFlag, c.looping);
        // The middle is worked out from the screen and the box size alone, so it is 6 for the set
        // of 5 clips too.
        EXPECT_EQ(state->centerClip, 6);
        EXPECT_EQ(highlighted(*state), QList<qint64>{c.highlighted});
        EXPECT_EQ(state->selectedScale, 20);
    }
}

TEST_F(BrowserStateTest, HighlightSteps)
{
    struct Case {
        const char* what;
        int clips;
        bool looping;
        int from;
        QList<int> steps;
        QList<qint64> order;
        int highlighted; // -1: none
    };
    // Without looping the list stays as it is and the position moves, wrapping at both ends. With
    // looping the position stays at 2 and the list turns under it: one step forward sends clip 0
    // to the end and brings clip 3 to position 2, and eight steps bring clip (2 + 8) mod 10 = 0
    // there. An empty set has to come through both modes without a highlight.
    const Case cases[] = {
        {"wraps forward", 3, false, 2, {+1}, {0, 1, 2}, 0},
        {"wraps back", 3, false, 0, {-1}, {0, 1, 2}, 2},
        {"looping turns the list", 10, true, 2, {+1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 3},
        {"looping eight steps on",
         10,
         true,
         2,
         {+1, +1, +1, +1, +1, +1, +1, +1},
         {8, 9, 0, 1, 2, 3, 4, 5, 6, 7},
         0},
        {"looping back", 10, true, 2, {-1}, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"empty set forward", 0, false, -1, {+1}, {}, -1},
        {"empty set in looping mode", 0, true, -1, {-1}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = makeState();
        // The shown set is put in directly, without loadSettings(), so that each case sets its own
        // mode and starting position.
        state->selcClipSet = makeSet(QStringLiteral("W"), c.clips);
        state->loopingFlag = c.looping;
        state->clipToHighlight = c.from;
        for (const int step : c.steps)
            state->moveHighlight(step);
        EXPECT_EQ(order(*state), c.order);
        EXPECT_EQ(highlighted(*state),
                  c.highlighted < 0 ? QList<qint64>{} : QList<qint64>{c.highlighted});
        if (c.looping && c.clips > 0) {
            // The highlight stays in the middle position.
            EXPECT_TRUE(state->selcClipSet->clipList.at(2).isHighlightedClip);
        }
    }
    auto state = makeState();
    // With no set at all, a step puts the position back to 0 instead of counting on from 5.
    state->selcClipSet.reset();
    state->clipToHighlight = 5;
    state->moveHighlight(+1);
    EXPECT_EQ(state->clipToHighlight, 0);
}

TEST_F(BrowserStateTest, ArrowKeys)
{
    setSets({makeSet(QStringLiteral("History"), 3), makeSet(QStringLiteral("Favorites"), 2),
             makeSet(QStringLiteral("W"), 1)});
    auto state = makeState();
    state->loadSettings();
    // Right and Left move the highlight, and are taken unless "ClipSound"
    // is on.
    EXPECT_FALSE(state->handleKeyDown(Qt::Key_Right));
    EXPECT_EQ(highlighted(*state), QList<qint64>{1});
    // This setting stays on until the end of the test, so the results for Up, Down and the letter
    // key below are those with it on.
    settings->setBool(QString(DefaultsKey::ClipSound), true);
    EXPECT_TRUE(state->handleKeyDown(Qt::Key_Left));
    EXPECT_EQ(highlighted(*state), QList<qint64>{0});
    struct Step {
        int key;
        const char* selection;
    };
    // Down goes from the last set to the first, and Up from the first to the last.
    for (const Step step :
         {Step{Qt::Key_Down, "Favorites"}, Step{Qt::Key_Down, "W"}, Step{Qt::Key_Down, "History"},
          Step{Qt::Key_Up, "W"}, Step{Qt::Key_Up, "Favorites"}}) {
        EXPECT_TRUE(state->handleKeyDown(step.key));
        EXPECT_EQ(state->selection, QString::fromLatin1(step.selection));
        EXPECT_EQ(state->selcClipSet->clipSetName, QString::fromLatin1(step.selection));
    }
    // The shown set is placed again for its own rows.
    EXPECT_EQ(placements.last(), QStringLiteral("Top/Center Favorites"));
    // A selection that names no set is treated like the first one: Down goes from index 0 to 1,
    // Favorites. Had the step started from the set shown, also Favorites, it would have ended at
    // W.
    state->selection = QStringLiteral("Gone");
    EXPECT_TRUE(state->handleKeyDown(Qt::Key_Down));
    EXPECT_EQ(state->selcClipSet->clipSetName, QStringLiteral("Favorites"));
    EXPECT_TRUE(state->handleKeyDown(Qt::Key_A));
}

TEST_F(BrowserStateTest, SettingChanges)
{
    setSets({makeSet(QStringLiteral("History"), 3)});
    auto state = makeState();
    state->loadSettings();
    // Drops what was logged during the start, so the counts below are of setting changes alone.
    placements.clear();

    // With square boxes on, the side that was changed sets the other one: a width of 150 gives 150
    // by 150, then a height of 80 gives 80 by 80.
    settings->setBool(QString(DefaultsKey::CBPairSquare), true);
    settings->setInteger(QString(DefaultsKey::CBBoxWidth), 150);
    state->followSetting(BrowserSetting::width);
    EXPECT_EQ(state->clipBoxWidth, 150);
    EXPECT_EQ(state->clipBoxHeight, 150);
    settings->setInteger(QString(DefaultsKey::CBBoxHeight), 80);
    state->followSetting(BrowserSetting::height);
    EXPECT_EQ(state->clipBoxWidth, 80);
    EXPECT_EQ(state->clipBoxHeight, 80);
    EXPECT_EQ(placements.size(), 2);

    settings->setInteger(QString(DefaultsKey::CBBoxGap), 3);
    state->followSetting(BrowserSetting::gap);
    EXPECT_EQ(state->clipBoxSpace, 3);
    EXPECT_EQ(placements.size(), 2); // no new placement for the gap

    // The scale is 20 for each step of zoom, so eight steps give 160. OneXSize was turned on by
    // the fixture and isn't turned off here; the larger size still wins.
    settings->setBool(QString(DefaultsKey::EightXSize), true);
    state->followSetting(BrowserSetting::zoom);
    EXPECT_EQ(state->selectedScale, 160);
    settings->setBool(QString(DefaultsKey::CBAppIcon), true);
    state->followSetting(BrowserSetting::appIcon);
    EXPECT_TRUE(state->showAppIcon);
    settings->setBool(QString(DefaultsKey::CBAppTitle), true);
    state->followSetting(BrowserSetting::title);
    EXPECT_TRUE(state->showTitle);
    settings->setBool(QString(DefaultsKey::CBAppTrigger), false);
    state->followSetting(BrowserSetting::trigger);
    EXPECT_FALSE(state->showTrigger);

    settings->setString(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
    state->followSetting(BrowserSetting::position);
    EXPECT_EQ(state->displayPosition, QStringLiteral("Right"));
    EXPECT_TRUE(state->isVertical());
    EXPECT_EQ(placements.last(), QStringLiteral("Right History"));

    // The layout changes nothing and loads nothing; a change of the clips
    // reloads.
    int reloads = 0;
    // Counts the model's reloads through its own signal. The emit further down is handled before
    // it returns, so the count can be checked at once.
    QObject::connect(model.get(), &BrowserModel::changed, [&reloads] { ++reloads; });
    state->followSetting(BrowserSetting::layout);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(state->selcClipSet->clipList.size(), 3);
    Q_EMIT guiUpdates.browserClipsChanged();
    EXPECT_EQ(reloads, 1);
    // The model without a store reloads empty: the shown set stays.
    EXPECT_TRUE(model->clipSetList.isEmpty());
}

TEST_F(BrowserStateTest, BoxSizesBelowOneAreStoredAsOneHundred)
{
    // Zero and a negative size are both replaced by 100, in the state and in the settings, so the
    // bad number is gone at the next start too.
    for (const qint64 bad : {0, -20}) {
        settings->setInteger(QString(DefaultsKey::CBBoxWidth), bad);
        settings->setInteger(QString(DefaultsKey::CBBoxHeight), bad);
        auto state = makeState();
        state->loadSettings();
        EXPECT_EQ(state->clipBoxWidth, 100);
        EXPECT_EQ(state->clipBoxHeight, 100);
        EXPECT_EQ(settings->integerForKey(QString(DefaultsKey::CBBoxWidth)), 100);
        EXPECT_EQ(settings->integerForKey(QString(DefaultsKey::CBBoxHeight)), 100);
    }
}

TEST_F(BrowserStateTest, BadInputStillShowsTheStrip)
{
    // A box of 100 with a gap of -110 gives a step of -10, so the number of boxes that fit can't
    // be had by a plain division. The side is unknown too, and the first set's name has a line
    // break.
    settings->setInteger(QString(DefaultsKey::CBBoxGap), -110);
    settings->setString(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Nowhere\n"));
    setSets({makeSet(QStringLiteral("Line\nbreak"), 4), makeSet(QStringLiteral("Empty"), 0)});
    auto state = makeState();
    state->loadSettings();
    EXPECT_EQ(state->selcClipSet->clipSetName, QStringLiteral("Line\nbreak"));
    EXPECT_EQ(highlighted(*state).size(), 1);
    state->handleKeyDown(Qt::Key_Down);
    EXPECT_TRUE(state->selcClipSet->clipList.isEmpty());
    state->handleKeyDown(Qt::Key_Right);
    // No screen: nothing is counted.
    available = QRect();
    state->handleKeyDown(Qt::Key_Up);
    EXPECT_EQ(state->selcClipSet->clipList.size(), 4);
}

TEST_F(BrowserStateTest, ChangesFromAWorkerArriveOnTheGuiThread)
{
    setSets({makeSet(QStringLiteral("History"), 3)});
    auto state = makeState();
    state->loadSettings();
    QThread* handledOn = nullptr;
    // The connection has no receiver object, so the lambda runs in whichever thread emits
    // changed(). That makes handledOn the thread on which the state did its work.
    QObject::connect(state.get(), &ClipBrowserState::changed,
                     [&handledOn] { handledOn = QThread::currentThread(); });
    // Written before the worker starts, so the state finds the new gap when the signal reaches it.
    settings->setInteger(QString(DefaultsKey::CBBoxGap), 7);
    QThread* worker =
        QThread::create([this] { Q_EMIT guiUpdates.browserSettingChanged(BrowserSetting::gap); });
    worker->start();
    // The emit in the worker merely queues the change for the GUI thread. The worker can therefore
    // finish and be deleted first, and the change arrives when the loop below processes events.
    worker->wait();
    delete worker;
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the change is handled, and after five seconds at the latest, so a lost
    // signal fails the test instead of hanging it.
    while (!handledOn && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(state->clipBoxSpace, 7);
    // tearDown empties the model.
    state->tearDown();
    EXPECT_TRUE(model->clipSetList.isEmpty());
}

TEST_F(BrowserStateTest, MoveFirstClipToEnd)
{
    BrowserClipSet set = makeSet(QStringLiteral("W"), 3);
    ClipBrowserState::moveFirstClipToEnd(set.clipList);
    QList<qint64> counters;
    for (const BrowserClip& clip : set.clipList)
        counters << clip.counter;
    EXPECT_EQ(counters, (QList<qint64>{1, 2, 0}));
    QList<BrowserClip> none;
    // An empty list has no first clip to move and has to stay empty.
    ClipBrowserState::moveFirstClipToEnd(none);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
