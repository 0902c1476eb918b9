// The detail form's writes without a display: the trigger save and its
// duplicate check, the edited text (which representations it replaces and
// which clips it never touches), position moves, the variables and the
// trigger's length limit.

#include "ClipManagerFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

#include <QImage>

namespace {

// Runs ClipDetailActions against a real store with window content that has no display. A test
// stores its sets and clips first, then calls open(), picks a clip with select(), changes fields
// of the shared ClipManagerState as the form would, and calls a save or a move. It then reads the
// clip back from the store by id, so a change that reached only the window's state would not pass.
// The order matters: clips added after open() are not in the window's list until a reload.
// PositionTest builds on the same steps with sets whose order dates are chosen by the test.
class ClipDetailActionsTest : public ClipManagerFixture {
protected:
    // Keeps the window content and the detail actions built on its state together. Members are
    // destroyed in reverse order, so detail goes before the content that owns the state; swapping
    // the two declarations would turn that round.
    struct Window {
        std::unique_ptr<HeadlessContent> content;
        std::unique_ptr<ClipDetailActions> detail;
        // Const, yet it hands out a state that can be changed, because a const unique_ptr does not
        // make its target const. shown() relies on this when it takes a const Window.
        ClipManagerState& state() const { return *content->state; }
    };

    // The content has to exist before the detail actions, which are constructed from its state, so
    // detail starts as null and is filled in the next step.
    Window open()
    {
        Window window{openContent(), nullptr};
        window.detail = std::make_unique<ClipDetailActions>(*window.content->state, *services);
        return window;
    }

    // Selects the set and then the clip (by its stored id) as the panes do.
    void select(Window& window, const QString& setName, qint64 clipId = 0)
    {
        ClipManagerModel& container = window.state().container();
        const int index = container.indexOfName(setName);
        // A failed ASSERT ends just this helper, not the test that called it. It also needs a
        // function returning void, which is why select() reports nothing to its caller.
        ASSERT_GE(index, 0) << setName.toStdString();
        window.content->actions->changeSelectedClipSet(container.at(index));
        // Stored id 0 stands for "select the set and leave the choice of clip alone"; openSet()
        // and reloaded() use it that way.
        if (clipId == 0)
            return;
        // A copy of the list, so the clip handed to changeSelectedClip stays valid even if the
        // change of selection replaces the set's own list.
        const QList<ManagerClip> listed = window.state().currentSelectedClipSet()->clipList;
        for (const ManagerClip& clip : listed) {
            if (clip.storeId == clipId) {
                window.content->actions->changeSelectedClip(clip);
                return;
            }
        }
        FAIL() << "clip " << clipId << " is not listed";
    }

    // Context object for the signal connection made in TriggerSaves. Qt drops the connection when
    // this object is destroyed along with the test.
    QObject m_counter;
};

// --- Trigger settings --------------------------------------------------------

struct TriggerCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and consist of
    // letters and digits.
    const char* name;
    // Applied to the state after the clip is selected and before saveClip(), in the place of the
    // user's typing.
    std::function<void(ClipManagerState&)> edit;
    ClipDetailActions::SaveResult result;
};

// The fixture already brings testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class TriggerSaves : public ClipDetailActionsTest,
                     public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSaves, WriteWhatChangedIntoTheSelectedClip)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip clip = addText(QStringLiteral("Work"), QStringLiteral("body"), 1);
    // Starting point for every case: title "Title", trigger "sig" and the three switches off. A
    // case that sets one switch to true therefore differs from the stored clip in exactly that
    // field.
    store->updateClipTrigger(clip.id(), QStringLiteral("Title"), QStringLiteral("sig"), false,
                             false, false);
    Window window = open();
    select(window, QStringLiteral("Work"), clip.id());
    ClipManagerState& state = window.state();
    // Makes sure the form really holds the stored trigger. Without this an "unchanged" result
    // would say nothing about the comparison.
    ASSERT_EQ(state.trigger(), QStringLiteral("sig"));

    int posts = 0;
    // Connected after the setup, so reload posts caused by adding the clip or opening the window
    // are not counted.
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipManagerReload, &m_counter,
                     [&posts] { ++posts; });
    GetParam().edit(state);
    // The expected values are copied before the save, because the reload it sets off refills the
    // state from the store. Comparing with the state afterwards could hide a value that was lost
    // on the way.
    const QString trigger = state.trigger();
    const QString title = state.triggerTitle();
    const bool status = state.triggerOn();
    const bool space = state.triggerAddsSpace();
    const bool formatted = state.triggerFormat() == ClipManagerState::TriggerFormat::formatted;

    EXPECT_EQ(window.detail->saveClip(), GetParam().result);
    const Clip stored = *store->clip(clip.id());
    if (GetParam().result == ClipDetailActions::SaveResult::saved) {
        EXPECT_EQ(stored.trigger, trigger);
        EXPECT_EQ(stored.triggerTitle, title);
        EXPECT_EQ(stored.triggerStatus, status);
        EXPECT_EQ(stored.triggerSpace, space);
        EXPECT_EQ(stored.triggerFormat, formatted);
        // At least one post is asked for, not exactly one, so a save may announce itself more than
        // once. The other branch is strict: without a save there must be no post at all.
        EXPECT_GE(posts, 1);
        // The reload keeps the clip selected, now with the stored values.
        ASSERT_TRUE(state.selectedClip());
        EXPECT_EQ(state.selectedClip()->storeId, clip.id());
        EXPECT_EQ(state.selectedClip()->trigger, trigger);
    } else {
        // With no save the stored trigger and title must still be those from the setup.
        EXPECT_EQ(stored.trigger, QStringLiteral("sig"));
        EXPECT_EQ(stored.triggerTitle, QStringLiteral("Title"));
        EXPECT_EQ(posts, 0);
    }
}

// Each case changes one thing at most. "SIG" against the clip's own "sig" must be saved: the
// duplicate check ignores case, so it has to leave out the clip being edited. An emptied trigger
// is a valid change too, and a title of 100000 characters is stored whole, as saveClip() puts no
// limit on it.
INSTANTIATE_TEST_SUITE_P(
    Edits, TriggerSaves,
    testing::Values(
        TriggerCase{"NothingChanged", [](ClipManagerState&) {},
                    ClipDetailActions::SaveResult::unchanged},
        TriggerCase{
            "OnlyTheTextChanged",
            [](ClipManagerState& s) {
                // A new text is no change of the trigger settings, so saveClip() answers unchanged
                // here. Text on its own is written through saveClipText().
                s.setEditedText(EditedText{AttributedText::plain(QStringLiteral("new")), true});
            },
            ClipDetailActions::SaveResult::unchanged},
        TriggerCase{"Title", [](ClipManagerState& s) { s.setTriggerTitle(QStringLiteral("T2")); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"OwnTriggerInOtherCase",
                    [](ClipManagerState& s) { s.setTrigger(QStringLiteral("SIG")); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"EmptiedTrigger", [](ClipManagerState& s) { s.setTrigger(QString()); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"Enable", [](ClipManagerState& s) { s.setTriggerOn(true); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"Space", [](ClipManagerState& s) { s.setTriggerAddsSpace(true); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"Formatted",
                    [](ClipManagerState& s) {
                        s.setTriggerFormat(ClipManagerState::TriggerFormat::formatted);
                    },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{
            "EmojiTrigger",
            [](ClipManagerState& s) { s.setTrigger(QStringLiteral("👩‍👩‍👧x")); },
            ClipDetailActions::SaveResult::saved},
        TriggerCase{"RightToLeftTrigger",
                    [](ClipManagerState& s) { s.setTrigger(QStringLiteral("שלום")); },
                    ClipDetailActions::SaveResult::saved},
        TriggerCase{"LongTitle",
                    [](ClipManagerState& s) { s.setTriggerTitle(QString(100000, u'T')); },
                    ClipDetailActions::SaveResult::saved}),
    [](const testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST_F(ClipDetailActionsTest, ATriggerAnotherClipUsesIsRefusedInAnySetAndCase)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip other = addText(QStringLiteral("Favorites"), QStringLiteral("other"), 1);
    // The trigger in use is "Addr" in Favorites, while the edited clip sits in Work. The "aDDR"
    // typed below matches it only if the check looks beyond the selected set and ignores case.
    store->updateClipTrigger(other.id(), QString(), QStringLiteral("Addr"), true, false, false);
    const Clip clip = addText(QStringLiteral("Work"), QStringLiteral("mine"), 2);
    store->updateClipTrigger(clip.id(), QStringLiteral("Mine"), QStringLiteral("old"), false, false,
                             false);
    Window window = open();
    int queued = 0;
    // Replaces the queueing of the alert with a counter. The alert does not run by itself here, so
    // the store can be checked first and showDuplicateTriggerAlert() called by hand afterwards.
    window.detail->queueDuplicateAlert = [&queued] { ++queued; };
    select(window, QStringLiteral("Work"), clip.id());
    ClipManagerState& state = window.state();
    state.setTrigger(QStringLiteral("aDDR"));
    state.setTriggerOn(true);
    // An edited text is waiting as well, to show that a refused trigger holds back the whole save
    // and not just the trigger fields.
    state.setEditedText(EditedText{AttributedText::plain(QStringLiteral("edited")), true});

    EXPECT_EQ(window.detail->saveClip(), ClipDetailActions::SaveResult::duplicate);
    EXPECT_EQ(queued, 1);
    const Clip stored = *store->clip(clip.id());
    EXPECT_EQ(stored.trigger, QStringLiteral("old"));
    EXPECT_FALSE(stored.triggerStatus);
    // The text is still "mine": the duplicate is found before anything is written.
    EXPECT_EQ(stored.clipText, QStringLiteral("mine"));

    // The alert, when it runs, puts the stored trigger back in the field.
    window.detail->showDuplicateTriggerAlert();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Tessarine"));
    EXPECT_EQ(alerts.requests.first().informativeText,
              QStringLiteral("Duplicate already used trigger. Please use a new trigger."));
    // Only the trigger's text goes back to the stored value. The switch the user turned on stays
    // on in the form, although the store still has it off.
    EXPECT_EQ(state.trigger(), QStringLiteral("old"));
    EXPECT_TRUE(state.triggerOn());
}

TEST_F(ClipDetailActionsTest, HistoryClipsKeepNoTriggerSettings)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("h"), 1);
    Window window = open();
    window.state().setTrigger(QStringLiteral("hist"));
    // No set is selected after open(), so the save meets the history clip. It gets a result of its
    // own, distinct from unchanged, and the typed trigger stays out of the store.
    EXPECT_EQ(window.detail->saveClip(), ClipDetailActions::SaveResult::history);
    EXPECT_TRUE(store->clip(clip.id())->trigger.isEmpty());
}

TEST_F(ClipDetailActionsTest, AClipDeletedElsewhereWhileEditedTakesNothingAndNothingElseDoes)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip gone = addText(QStringLiteral("Work"), QStringLiteral("gone"), 1);
    // The clip that would be hit if the save went by row instead of by stored id once the other
    // one is gone.
    const Clip neighbour = addText(QStringLiteral("Work"), QStringLiteral("neighbour"), 2);
    Window window = open();
    select(window, QStringLiteral("Work"), gone.id());
    ClipManagerState& state = window.state();
    state.setTrigger(QStringLiteral("new"));
    state.setEditedText(EditedText{AttributedText::plain(QStringLiteral("typed")), true});
    // Deleted by another program part, without the window hearing of it.
    QObject::disconnect(&guiUpdates, nullptr, window.content->state.get(), nullptr);
    // With the state cut off from the update signals, the window still lists and edits the deleted
    // clip, which is the situation both saves below have to recognise from the store.
    store->deleteClip(gone.id(), false);

    // saveClip() reports the missing clip by its result, saveClipText() by returning false; both
    // calls leave the neighbour's text and trigger as they were.
    EXPECT_EQ(window.detail->saveClip(), ClipDetailActions::SaveResult::notFound);
    EXPECT_FALSE(window.detail->saveClipText());
    const Clip stored = *store->clip(neighbour.id());
    EXPECT_EQ(stored.clipText, QStringLiteral("neighbour"));
    EXPECT_TRUE(stored.trigger.isEmpty());
    EXPECT_TRUE(printed().join('\n').contains(QLatin1String("no longer stored")));
}

// --- The edited text -----------------------------------------------------------

TEST_F(ClipDetailActionsTest, AnEditedTextReplacesPlainAndRtfAndDropsTheOtherTexts)
{
    // One clip with every kind of entry the rewrite treats differently: plain text and RTF are
    // replaced, HTML and web archive are dropped because they would still show the old words, and
    // a type the program does not know is kept.
    const ClipDictionary captured{
        {QString(ClipboardType::String), QByteArray("old text")},
        {QString(ClipboardType::RTF), QByteArray("{\\rtf1\\ansi old text}")},
        {QString(ClipboardType::HTML), QByteArray("<b>old text</b>")},
        {QString(ClipboardType::WebArchive), QByteArray("archive")},
        {QStringLiteral("com.example.private"), QByteArray("kept")}};
    const Clip clip = addClip(QStringLiteral("History"), captured, 1);
    Window window = open();
    window.state().setEditedText(
        EditedText{AttributedText::plain(QStringLiteral("new text")), true});
    ASSERT_TRUE(window.detail->saveClipText());

    const ClipDictionary stored = store->clip(clip.id())->clipDictionary();
    EXPECT_EQ(stored.value(QString(ClipboardType::String)), QByteArray("new text"));
    // The RTF is parsed and its text compared, since the exact markup is up to the writer.
    // Trimming allows for white space that the round trip may add at the end.
    const std::optional<AttributedText> rtf =
        AttributedText::fromRtf(stored.value(QString(ClipboardType::RTF)));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string().trimmed(), QStringLiteral("new text"));
    EXPECT_FALSE(stored.contains(QString(ClipboardType::HTML)));
    EXPECT_FALSE(stored.contains(QString(ClipboardType::WebArchive)));
    EXPECT_EQ(stored.value(QStringLiteral("com.example.private")), QByteArray("kept"));
    // The clip's own text field has to follow the dictionary, or lists and searches based on it
    // would go on showing the old words.
    EXPECT_EQ(store->clip(clip.id())->clipText, QStringLiteral("new text"));
}

TEST_F(ClipDetailActionsTest, AnHtmlOnlyClipGainsThePlainTextAndLosesTheOldHtml)
{
    const Clip clip = addClip(QStringLiteral("History"),
                              ClipDictionary{{QString(ClipboardType::HTML), "<p>old</p>"}}, 1);
    Window window = open();
    window.state().setEditedText(EditedText{AttributedText::plain(QStringLiteral("fresh")), true});
    ASSERT_TRUE(window.detail->saveClipText());
    const ClipDictionary stored = store->clip(clip.id())->clipDictionary();
    // The whole key list is compared, so this also shows that no RTF is added to a clip that had
    // none. Plain text is the one representation that is created when missing.
    EXPECT_EQ(stored.keys(), QStringList{QString(ClipboardType::String)});
    EXPECT_EQ(stored.value(QString(ClipboardType::String)), QByteArray("fresh"));
}

TEST_F(ClipDetailActionsTest, PictureFileAndPdfClipsAreNeverRewrittenFromText)
{
    // The last entry is the telling one: its kind is "Text" and it has a plain string, yet its
    // file URL alone must stop the rewrite. Going by the kind would not be enough.
    const struct {
        ClipDictionary dictionary;
        const char* kind;
    } clips[] = {
        {{{QString(ClipboardType::PNG), QByteArray("\x89PNG not really")}}, "Image"},
        {{{QString(ClipboardType::String), QByteArray("/tmp/a.pdf")},
          {QString(ClipboardType::FileURL), QByteArray("file:///tmp/a.pdf")}},
         "Pdf"},
        {{{QString(ClipboardType::String), QByteArray("/tmp/notes")},
          {QString(ClipboardType::FileURL), QByteArray("file:///tmp/notes")}},
         "Text"},
    };
    int minute = 1;
    for (const auto& entry : clips) {
        const Clip clip = addClip(QStringLiteral("History"), entry.dictionary, minute++,
                                  QString::fromLatin1(entry.kind));
        Window window = open();
        // Names the clip as the edited one directly, by id, set and creation date. The refusal
        // then has to come from what the clip contains, not from a missing target.
        window.state().setEditedClip(
            ClipRef{clip.id(), QStringLiteral("History"), clip.createdDate});
        window.state().setEditedText(EditedText{AttributedText::plain(QStringLiteral("x")), true});
        EXPECT_FALSE(window.detail->saveClipText()) << entry.kind;
        // Compares the complete dictionary, so an added, removed or altered entry would fail the
        // test.
        EXPECT_EQ(store->clip(clip.id())->clipDictionary(), entry.dictionary) << entry.kind;
    }
}

TEST_F(ClipDetailActionsTest, AnEditIsSavedIntoItsClipAfterACaptureShiftedTheList)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip edited = addText(QStringLiteral("Work"), QStringLiteral("edited clip"), 1);
    Window window = open();
    select(window, QStringLiteral("Work"), edited.id());
    window.state().setEditedText(
        EditedText{AttributedText::plain(QStringLiteral("changed")), true});
    // A new clip arrives on top of the set and the window reloads.
    const Clip newcomer = addText(QStringLiteral("Work"), QStringLiteral("newcomer"), 2);
    // The newcomer now stands above the edited clip, whose row has moved down by one. A save that
    // remembered the row would write into the newcomer.
    Q_EMIT guiUpdates.clipManagerReload();
    // A trigger change is needed for saveClip() to answer saved; with the edited text alone it
    // would answer unchanged.
    window.state().setTrigger(QStringLiteral("t1"));
    ASSERT_EQ(window.detail->saveClip(), ClipDetailActions::SaveResult::saved);
    EXPECT_EQ(store->clip(edited.id())->clipText, QStringLiteral("changed"));
    EXPECT_EQ(store->clip(edited.id())->trigger, QStringLiteral("t1"));
    EXPECT_EQ(store->clip(newcomer.id())->clipText, QStringLiteral("newcomer"));
    EXPECT_TRUE(store->clip(newcomer.id())->trigger.isEmpty());
}

// --- Positions ---------------------------------------------------------------------

class PositionTest : public ClipDetailActionsTest {
protected:
    // Clips a..e of "Work" with the order dates given (milliseconds after a
    // fixed instant), listed by position.
    Window openSet(const QList<qint64>& orderMs, const QString& setName = QStringLiteral("Work"))
    {
        // The sort setting has to be in place before open(), so that the list is built by position
        // from the start.
        settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByPosition));
        m_set = setName;
        // The counter rises with each set and clip, so times stay distinct when one test calls
        // openSet() several times.
        addSet(setName, int(m_minute++));
        // Index i always refers to the clip titled 'a' + i of the latest set, so ids from an
        // earlier call must go.
        clipIds.clear();
        for (int i = 0; i < orderMs.size(); ++i) {
            const Clip clip = addText(setName, QString(QChar(u'a' + i)), int(m_minute++));
            // Later order dates are listed first, so dates given in falling order list the clips
            // as a, b, c. By creation time the order is the opposite, which lets the sort test
            // tell the two apart.
            store->updateDragSortOrder(clip.id(), base().addMSecs(orderMs.at(i)));
            clipIds.append(clip.id());
        }
        Window window = open();
        select(window, setName);
        return window;
    }
    static QDateTime base() { return at(1000); }
    QStringList shown(const Window& window) const
    {
        return titles(*window.state().currentSelectedClipSet());
    }
    // Opens a second window on the same store. shown() would also be right if a move had changed
    // only the list in memory; this one is right only if the order dates were stored.
    QStringList reloaded()
    {
        Window again = open();
        select(again, m_set);
        return titles(*again.state().currentSelectedClipSet());
    }
    // Nothing happens when no clip has the title: the selection stays and no failure is raised.
    // Titles are unique within a set from openSet(), so the loop needs no early exit.
    void selectTitle(Window& window, const QString& title)
    {
        const QList<ManagerClip> listed = window.state().currentSelectedClipSet()->clipList;
        for (const ManagerClip& clip : listed) {
            if (clip.clipTitle == title)
                window.content->actions->changeSelectedClip(clip);
        }
    }
    QList<qint64> clipIds;
    QString m_set;
    qint64 m_minute = 0;
};

TEST_F(PositionTest, MovingUpPlacesTheClipOneSecondAboveItsTarget)
{
    Window window = openSet({50000, 40000, 30000, 20000, 10000});
    selectTitle(window, QStringLiteral("d"));
    // previousId is the row the clip has before the move, and clipId the text in the position
    // field. The move goes from the first to the requested row.
    ASSERT_EQ(window.state().previousId(), QStringLiteral("3"));
    window.state().setClipId(QStringLiteral("1"));
    ASSERT_TRUE(window.detail->moveClipToPosition(QStringLiteral("1")));
    EXPECT_EQ(shown(window), (QStringList{"a", "d", "b", "c", "e"}));
    // The ids are row numbers and are given out afresh after the move; d does not take its old "3"
    // along.
    EXPECT_EQ(ids(*window.state().currentSelectedClipSet()),
              (QStringList{"0", "1", "2", "3", "4"}));
    // Moving up puts the clip before the target: b has 40000, so d gets 40000 + 1000 = 41000,
    // which is still below a's 50000.
    EXPECT_EQ(store->clip(clipIds.at(3))->dragSortOrder, base().addMSecs(41000));
    EXPECT_EQ(window.state().selectedClip()->clipTitle, QStringLiteral("d"));
    EXPECT_EQ(window.state().clipId(), QStringLiteral("1"));
    EXPECT_EQ(window.state().previousId(), QStringLiteral("1"));
    EXPECT_EQ(reloaded(), (QStringList{"a", "d", "b", "c", "e"}));
}

TEST_F(PositionTest, MovingDownPlacesTheClipOneSecondBelowItsTarget)
{
    Window window = openSet({50000, 40000, 30000, 20000, 10000});
    selectTitle(window, QStringLiteral("b"));
    ASSERT_TRUE(window.detail->moveClipToPosition(QStringLiteral("3")));
    EXPECT_EQ(shown(window), (QStringList{"a", "c", "d", "b", "e"}));
    // Moving down puts the clip behind the target: d has 20000, so b gets 20000 - 1000 = 19000,
    // which is still above e's 10000.
    EXPECT_EQ(store->clip(clipIds.at(1))->dragSortOrder, base().addMSecs(19000));
    EXPECT_EQ(reloaded(), (QStringList{"a", "c", "d", "b", "e"}));
}

TEST_F(PositionTest, CloseNeighboursStillKeepTheMovedClipInPlaceAfterAReload)
{
    // In the first case one second above c would be 41000, past b at 40500, so d has to land
    // between 40000 and 40500. In the second, one second below b would be 39000, past c at 39500.
    // In the last two the neighbours are a single millisecond apart, and no whole millisecond fits
    // between them.
    const struct {
        QList<qint64> dates;
        const char* select;
        const char* to;
        QStringList expected;
    } cases[] = {
        // Under a second between target and neighbour: half-way between them.
        {{50000, 40500, 40000, 20000}, "d", "2", {"a", "b", "d", "c"}},
        {{50000, 40000, 39500, 20000}, "a", "1", {"b", "a", "c", "d"}},
        // No room at all: the set's order dates are renumbered.
        {{50000, 40001, 40000, 20000}, "d", "2", {"a", "b", "d", "c"}},
        {{50000, 40000, 39999, 20000}, "a", "1", {"b", "a", "c", "d"}},
    };
    int n = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.select + std::string(" to ") + entry.to);
        // Each case gets a set with its own name, as the store keeps the sets of the cases before
        // it.
        Window window = openSet(entry.dates, QStringLiteral("Set %1").arg(n++));
        selectTitle(window, QString::fromLatin1(entry.select));
        ASSERT_TRUE(window.detail->moveClipToPosition(QString::fromLatin1(entry.to)));
        EXPECT_EQ(shown(window), entry.expected);
        EXPECT_EQ(reloaded(), entry.expected);
    }
}

// A change of the sort order reloads the list: the selected clip keeps its
// selection, and its position is where it now stands, so the next move
// starts from there.
TEST_F(PositionTest, AfterASortChangeTheMoveStartsFromTheSelectedClipsNewPlace)
{
    // Position order a, b (a's order date is the later); date order b, a.
    Window window = openSet({50000, 40000});
    settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByDate));
    Q_EMIT guiUpdates.clipSortOrderChanged();
    // b was created after a, so it comes first by date although its order date is the earlier one.
    ASSERT_EQ(shown(window), (QStringList{"b", "a"}));
    selectTitle(window, QStringLiteral("b"));
    ASSERT_EQ(window.state().clipId(), QStringLiteral("0"));

    settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByPosition));
    Q_EMIT guiUpdates.clipSortOrderChanged();
    ASSERT_EQ(shown(window), (QStringList{"a", "b"}));
    EXPECT_EQ(window.state().selectedClip()->clipTitle, QStringLiteral("b"));
    EXPECT_EQ(window.state().clipId(), QStringLiteral("1"));
    // Both row values must follow b from 0 to 1. If previousId had stayed at 0, the move below
    // would pick up a instead.
    EXPECT_EQ(window.state().previousId(), QStringLiteral("1"));

    // The place it has: nothing moves, nothing is stored.
    window.state().setClipId(QStringLiteral("1"));
    EXPECT_FALSE(window.detail->moveClipToPosition(QStringLiteral("1")));
    EXPECT_EQ(shown(window), (QStringList{"a", "b"}));
    EXPECT_EQ(store->clip(clipIds.at(0))->dragSortOrder, base().addMSecs(50000));
    EXPECT_EQ(store->clip(clipIds.at(1))->dragSortOrder, base().addMSecs(40000));

    // To the top: b moves, not a.
    window.state().setClipId(QStringLiteral("0"));
    ASSERT_TRUE(window.detail->moveClipToPosition(QStringLiteral("0")));
    EXPECT_EQ(shown(window), (QStringList{"b", "a"}));
    EXPECT_EQ(store->clip(clipIds.at(0))->dragSortOrder, base().addMSecs(50000));
    // The target a has 50000, so b is stored at 50000 + 1000 = 51000, and a's own date is left
    // alone.
    EXPECT_EQ(store->clip(clipIds.at(1))->dragSortOrder, base().addMSecs(51000));
    EXPECT_EQ(window.state().selectedClip()->clipTitle, QStringLiteral("b"));
    EXPECT_EQ(window.state().clipId(), QStringLiteral("0"));
    EXPECT_EQ(reloaded(), (QStringList{"b", "a"}));
}

TEST_F(PositionTest, TextsThatAreNoPositionOfTheListMoveNothing)
{
    Window window = openSet({50000, 40000, 30000});
    selectTitle(window, QStringLiteral("b"));
    const QDateTime before = store->clip(clipIds.at(1))->dragSortOrder;
    // Only plain digits naming a listed row count, and three clips have rows 0 to 2. So "3" is one
    // too far, the long number does not fit an integer, and the sign, the trailing blank and the
    // full-width digit are refused even though they resemble a 1.
    for (const char* text : {"x", "", "-1", "+1", "1 ", "3", "99999999999999999999", "１"}) {
        window.state().setClipId(QString::fromUtf8(text));
        EXPECT_FALSE(window.detail->moveClipToPosition(QString::fromUtf8(text))) << text;
        EXPECT_EQ(shown(window), (QStringList{"a", "b", "c"})) << text;
        // A refused text is also taken out of the field, which shows the clip's real row again.
        EXPECT_EQ(window.state().clipId(), QStringLiteral("1")) << text;
    }
    // The position it already has: nothing stored either.
    EXPECT_FALSE(window.detail->moveClipToPosition(QStringLiteral("1")));
    EXPECT_EQ(store->clip(clipIds.at(1))->dragSortOrder, before);
    EXPECT_TRUE(printed().join('\n').contains(QLatin1String("\"x\" is not a position")));
}

// --- Variables and the trigger's length ------------------------------------------

TEST_F(ClipDetailActionsTest, EveryMenuTitleButTheFirstHasItsToken)
{
    const QList<std::pair<QString, QString>> expected{{"Date (US)", "%M/%d/%yy"},
                                                      {"Date (World)", "%d/%M/%yy"},
                                                      {"Time (12 hour)", "h:mm"},
                                                      {"Time (24 hour)", "HH:mm"},
                                                      {"Date&Time (US)", "%M/%d/%yy HH:mm"},
                                                      {"Date&Time (World)", "%d/%M/%yy HH:mm"},
                                                      {"Year Short", "%yy"},
                                                      {"Year Long", "%yyyy"},
                                                      {"Month Short", "%M"},
                                                      {"Month", "%MM"},
                                                      {"day", "%d"}};
    const QStringList& titles = ClipManagerState::variablesFormat();
    // The eleven titles with a token plus the first entry, which has none.
    ASSERT_EQ(titles.size(), 12);
    for (int i = 1; i < titles.size(); ++i) {
        // expected leaves out the first title, hence the shift by one: title 1 is compared with
        // entry 0.
        EXPECT_EQ(titles.at(i), expected.at(i - 1).first);
        EXPECT_EQ(ClipDetailActions::variableToken(titles.at(i)), expected.at(i - 1).second)
            << titles.at(i).toStdString();
    }
    EXPECT_FALSE(ClipDetailActions::variableToken(QStringLiteral("Variables")));
    // Titles are matched exactly: the menu has "day" in lower case, and "Year" is merely the
    // beginning of two titles.
    EXPECT_FALSE(ClipDetailActions::variableToken(QStringLiteral("Day")));
    EXPECT_FALSE(ClipDetailActions::variableToken(QStringLiteral("Year")));
}

TEST_F(ClipDetailActionsTest, AnImageClipTakesNoVariable)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    addClip(QStringLiteral("History"),
            ClipDictionary{{QString(ClipboardType::PNG), pngData(picture)}}, 1,
            QStringLiteral("Image"));
    Window window = open();
    EXPECT_FALSE(window.detail->sendVariable(QStringLiteral("Month")));
    // The choice stays recorded in the state even though the clip took nothing from it.
    EXPECT_EQ(window.state().chosenVariable(), QStringLiteral("Month"));
}

TEST(TriggerLength, KeepsTenCharactersCountedAsTheUserSeesThem)
{
    // One visible character made of four emoji and three joiners, 11 UTF-16 units in all. Ten of
    // them take 110 units, so a limit counted in units would cut inside the first one.
    const QString family = QStringLiteral("👩‍👩‍👧‍👦");
    const QString accented = QStringLiteral("e\u0301");
    // The Hebrew case keeps four letters, a blank, four letters and the second blank: blanks count
    // as characters, and a trailing one is not trimmed.
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QStringLiteral("short"), QStringLiteral("short")},
        {QStringLiteral("abcdefghijk"), QStringLiteral("abcdefghij")},
        {family.repeated(12), family.repeated(10)},
        {accented.repeated(11), accented.repeated(10)},
        {QStringLiteral("שלום עולם ומלואו"), QStringLiteral("שלום עולם ")},
        {QString(5000, u'x'), QString(10, u'x')},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ClipDetailActions::limitedTo(entry.text, 10), entry.kept)
            << entry.text.left(20).toStdString();
    }
}

} // namespace
