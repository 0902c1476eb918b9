// The clip-set commands on a window's list and the store: default names,
// New Clip Set, naming in place, Delete with its question, and the
// "SelectClipSet" words.

#include "PanesFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

namespace {

class ClipSetCommandsTest : public PanesFixture {};

TEST_F(ClipSetCommandsTest, TheDefaultNameCountsTheListedSetsAndSkipsTakenNames)
{
    addSet(QStringLiteral("Clip Set 3"), 1);
    open();
    // History, Favorites, "Clip Set 3": 3 is taken, so 4.
    EXPECT_EQ(sets->uniqueClipSetName(), QStringLiteral("Clip Set 4"));
}

TEST_F(ClipSetCommandsTest, ANewSetIsListedLastSelectedAndInEditWithItsDefaultName)
{
    addSet(QStringLiteral("Work"), 1);
    open();
    int stats = 0;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::statisticsChanged, &watcher,
                     [&stats] { ++stats; });
    // Three sets are listed, so the count gives "Clip Set 3", which is free here and needs no
    // skipping.
    sets->createClipSet();
    EXPECT_EQ(setNames(), (QStringList{"History", "Favorites", "Work", "Clip Set 3"}));
    EXPECT_TRUE(storedSetNames().contains(QStringLiteral("Clip Set 3")));
    ASSERT_TRUE(state().selectedClipSet());
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("Clip Set 3"));
    // The edit flag is kept in two places, in the selected set and in its entry in the list, and
    // both must agree.
    EXPECT_TRUE(state().selectedClipSet()->isEditable);
    EXPECT_TRUE(container().at(3).isEditable);
    EXPECT_EQ(sets->firstName(), QStringLiteral("Clip Set 3"));
    // The new set has no clips, so the clip selected before must not stay selected.
    EXPECT_FALSE(state().selectedClip());
    // Creating a set announces changed statistics once, although it is stored, listed and selected
    // in one go.
    EXPECT_EQ(stats, 1);
}

TEST_F(ClipSetCommandsTest, ACreationTheStoreRefusesChangesNothing)
{
    // History and Favorites already make two sets, so a limit of 2 leaves no room and the store
    // refuses the third.
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 2);
    open();
    int stats = 0;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::statisticsChanged, &watcher,
                     [&stats] { ++stats; });
    sets->createClipSet();
    EXPECT_EQ(setNames(), (QStringList{"History", "Favorites"}));
    // The list and the selection are left as they were, and no change of statistics is announced.
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("History"));
    EXPECT_EQ(stats, 0);
    EXPECT_FALSE(alerts.requests.isEmpty()); // the store said why
}

struct NameCase {
    const char* name;
    // Both the value commitName() must return and whether the store must hold the new name
    // afterwards.
    bool renamed;
    const char* message; // the alert's text, or "" for none
};

TEST_F(ClipSetCommandsTest, CommittedNamesAreRefusedOrStoredAsTyped)
{
    // Two ways of being too long: 201 single-byte characters, and just 101 characters that take
    // two bytes each in UTF-8, which makes 202 bytes.
    const QString tooLong = QString(201, QLatin1Char('x'));
    const QString longUtf8 = QString(101, QChar(0x00E9)); // 202 bytes
    // An empty name and names already taken are refused. Names that look like paths, such as
    // "../x" or "..", and a name with a line break are stored exactly as typed: a set's name is
    // just text.
    const NameCase cases[] = {
        {"", false,
         "Cannot create a Clip Set without any name. Please choose a suitable name for Clip Set."},
        {"Favorites", false, "\"Favorites\" already exists.\nPlease choose another Clip Set name."},
        {"Other", false, "\"Other\" already exists.\nPlease choose another Clip Set name."},
        {"../x", true, ""},
        {"a/b", true, ""},
        {".", true, ""},
        {"..", true, ""},
        {"two\nlines", true, ""},
        {"work", true, ""}, // beside "Work": names differ in case
        {"Projekte \U0001F4C1", true, ""},
    };
    addSet(QStringLiteral("Other"), 1);
    addSet(QStringLiteral("Work"), 2);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        watchAlerts();
        // Each round renames Work, so Work must exist again under that name when the round begins.
        select(QStringLiteral("Work"));
        sets->beginRename();
        ASSERT_TRUE(state().selectedClipSet()->isEditable);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(sets->commitName(name), c.renamed);
        // value(0) gives an empty text when no alert was shown, which matches the empty message of
        // the accepted names.
        EXPECT_EQ(shown.value(0), QString::fromUtf8(c.message));
        if (c.renamed) {
            EXPECT_TRUE(storedSetNames().contains(name));
            EXPECT_FALSE(storedSetNames().contains(QStringLiteral("Work")));
            EXPECT_EQ(state().selectedClipSet()->clipSetName, name);
            // The selected set and the separately kept selected name must both follow the rename,
            // or the window would look for a set that is gone.
            EXPECT_EQ(state().selectedSetName(), name);
            EXPECT_FALSE(state().selectedClipSet()->isEditable);
            // Gives the set its old name back for the next case.
            store->renameClipSet(name, QStringLiteral("Work"));
        } else {
            EXPECT_TRUE(storedSetNames().contains(QStringLiteral("Work")));
            // A refused name leaves the edit open.
            EXPECT_TRUE(state().selectedClipSet()->isEditable);
        }
        shown.clear();
        // Cuts the connections to the watcher, because the next round calls watchAlerts() again.
        QObject::disconnect(&guiUpdates, nullptr, &watcher, nullptr);
        content.reset();
    }
    // The long names run apart from the table because just the number of alerts is checked for
    // them, not the wording.
    for (const QString& name : {tooLong, longUtf8}) {
        open();
        watchAlerts();
        select(QStringLiteral("Work"));
        sets->beginRename();
        EXPECT_FALSE(sets->commitName(name));
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(storedSetNames().contains(QStringLiteral("Work")));
        shown.clear();
        QObject::disconnect(&guiUpdates, nullptr, &watcher, nullptr);
        content.reset();
    }
}

TEST_F(ClipSetCommandsTest, AnUnchangedNameOrAClickElsewhereEndsTheEditWithoutTheStore)
{
    addSet(QStringLiteral("Work"), 1);
    open();
    select(QStringLiteral("Work"));
    sets->beginRename();
    // Committing the name the set already has counts as success and closes the edit, although the
    // name is taken, by the set itself.
    EXPECT_TRUE(sets->commitName(QStringLiteral("Work")));
    EXPECT_FALSE(state().selectedClipSet()->isEditable);
    sets->beginRename();
    sets->cancelRename();
    EXPECT_FALSE(state().selectedClipSet()->isEditable);
    // Cancelling has to clear the flag in the list's entry too, not just in the selected set.
    EXPECT_FALSE(container().at(indexOf(QStringLiteral("Work"))).isEditable);
    EXPECT_EQ(storedSetNames(), (QStringList{"Favorites", "History", "Work"}));
}

TEST_F(ClipSetCommandsTest, HistoryAndFavoritesAreNeverRenamed)
{
    open();
    for (const char* name : {"History", "Favorites"}) {
        select(QString::fromUtf8(name));
        sets->beginRename();
        EXPECT_FALSE(state().selectedClipSet()->isEditable) << name;
        // The second way into an edit, by row instead of by selection, must hold to the same rule.
        sets->beginRenameAt(indexOf(QString::fromUtf8(name)));
        EXPECT_FALSE(state().selectedClipSet()->isEditable) << name;
    }
}

TEST_F(ClipSetCommandsTest, DeleteAsksAndNoKeepsTheSet)
{
    addSet(QStringLiteral("Work"), 1);
    open();
    select(QStringLiteral("Work"));
    // The answer is the place of the button: in the list YES, NO the number 1 means NO.
    alerts.queueAnswer(1); // "NO"
    sets->deleteClipSet();
    // Asserted because the next line takes the first request, which must exist.
    ASSERT_EQ(alerts.requests.size(), 1);
    const AlertRequest& asked = alerts.requests.first();
    EXPECT_EQ(asked.messageText, QStringLiteral("Do you want to delete \"Work\" Clip Set?"));
    EXPECT_EQ(asked.buttons, (QStringList{"YES", "NO"}));
    EXPECT_EQ(asked.suppressionKey, QStringLiteral("DelClipSet"));
    EXPECT_EQ(asked.suppressionTitle, QStringLiteral("Do not show this dialog again."));
    EXPECT_TRUE(storedSetNames().contains(QStringLiteral("Work")));
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("Work"));
}

TEST_F(ClipSetCommandsTest, TickingTheBoxWithNoDeletesNothingButAsksNoMore)
{
    addSet(QStringLiteral("Work"), 1);
    addSet(QStringLiteral("Play"), 2);
    open();
    select(QStringLiteral("Work"));
    // The second argument ticks the box that suppresses the question. The tick is remembered even
    // though the answer is NO.
    alerts.queueAnswer(1, true);
    sets->deleteClipSet();
    EXPECT_TRUE(storedSetNames().contains(QStringLiteral("Work")));
    EXPECT_TRUE(settings->boolForKey(QString(DefaultsKey::DelClipSet)));
    // The second delete asks nothing, so the count stays at 1, and it goes ahead as if YES had
    // been chosen.
    sets->deleteClipSet();
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_FALSE(storedSetNames().contains(QStringLiteral("Work")));
}

// The user's sets in the order they are added, the one to delete and the one that must be selected
// next.
struct DeleteCase {
    QStringList userSets;
    const char* deleted;
    const char* selectedAfter;
};

TEST_F(ClipSetCommandsTest, AfterADeleteTheSetAboveIsSelected)
{
    // The list runs History, Favorites, A, B, C. Deleting B selects A, the row above it. Deleting
    // A selects Favorites, since the two fixed sets stand above the user's own.
    const DeleteCase cases[] = {
        {{"A", "B", "C"}, "B", "A"},
        {{"A", "B", "C"}, "A", "Favorites"},
        {{"A", "B", "C"}, "C", "B"},
        {{"A"}, "A", "Favorites"},
    };
    // Runs on through all the cases, so sets added later also have later times and keep the order
    // of the table.
    int minute = 1;
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.deleted);
        for (const QString& name : c.userSets)
            addSet(name, minute++);
        // With this setting on, the delete goes ahead without a question, so no answer has to be
        // queued.
        settings->setBool(QString(DefaultsKey::DelClipSet), true);
        open();
        int stats = 0;
        QObject::connect(&guiUpdates, &GuiUpdateRequests::statisticsChanged, &watcher,
                         [&stats] { ++stats; });
        select(QString::fromUtf8(c.deleted));
        sets->deleteClipSet();
        EXPECT_FALSE(storedSetNames().contains(QString::fromUtf8(c.deleted)));
        EXPECT_EQ(indexOf(QString::fromUtf8(c.deleted)), -1);
        EXPECT_EQ(state().selectedClipSet()->clipSetName, QString::fromUtf8(c.selectedAfter));
        EXPECT_EQ(stats, 1);
        // The connected lambda holds a reference to stats, which ends with this round, while the
        // watcher lives on. A later signal would write to a variable that no longer exists.
        QObject::disconnect(&guiUpdates, nullptr, &watcher, nullptr);
        // Removes what is left of this case's sets, so that the next case can add the same names
        // again.
        for (const QString& name : c.userSets)
            store->deleteClipSet(name);
        content.reset();
    }
}

TEST_F(ClipSetCommandsTest, HistoryAndFavoritesAreEmptiedNotRemoved)
{
    addText(QStringLiteral("History"), QStringLiteral("h"), 1);
    addText(QStringLiteral("Favorites"), QStringLiteral("f"), 2);
    settings->setBool(QString(DefaultsKey::DelClipSet), true);
    open();
    for (const char* name : {"History", "Favorites"}) {
        select(QString::fromUtf8(name));
        // The same command that removes a user's set takes out just the clips here: the set stays
        // stored and stays selected.
        sets->deleteClipSet();
        EXPECT_TRUE(textsOf(QString::fromUtf8(name)).isEmpty()) << name;
        EXPECT_TRUE(storedSetNames().contains(QString::fromUtf8(name)));
        EXPECT_EQ(state().selectedClipSet()->clipSetName, QString::fromUtf8(name));
    }
}

TEST_F(ClipSetCommandsTest, DeletingARowDeletesThatRowsSetNotTheSelectedOne)
{
    addSet(QStringLiteral("Work"), 1);
    addSet(QStringLiteral("Play"), 2);
    settings->setBool(QString(DefaultsKey::DelClipSet), true);
    open();
    select(QStringLiteral("Work"));
    // Work is selected while Play's row is deleted, so the row given must decide and not the
    // selection.
    sets->deleteClipSetAt(indexOf(QStringLiteral("Play")));
    EXPECT_EQ(storedSetNames(), (QStringList{"Favorites", "History", "Work"}));
    // Starting an edit by row leaves the set of that row selected and open for its new name.
    sets->beginRenameAt(indexOf(QStringLiteral("Work")));
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("Work"));
    EXPECT_TRUE(state().selectedClipSet()->isEditable);
}

TEST_F(ClipSetCommandsTest, TheFourCommandsRunOnTheSelectedSet)
{
    addSet(QStringLiteral("Work"), 1);
    settings->setBool(QString(DefaultsKey::DelClipSet), true);
    open();
    int exports = 0;
    // The export itself is a callback the window's owner supplies; a counter stands in for it and
    // shows that the command calls it once.
    sets->exportSelected = [&exports] { ++exports; };
    EXPECT_EQ(setNames().size(), 3);
    sets->handleCommand(ClipSetCommand::newClipSet);
    EXPECT_EQ(setNames().size(), 4);
    sets->handleCommand(ClipSetCommand::exportClipSet);
    EXPECT_EQ(exports, 1);
    // Creating a set has selected the new one, so Work must be selected again before the commands
    // that act on the selection.
    select(QStringLiteral("Work"));
    sets->handleCommand(ClipSetCommand::renameClipSet);
    EXPECT_TRUE(state().selectedClipSet()->isEditable);
    // The edit from the command before is still open; the delete must work all the same.
    sets->handleCommand(ClipSetCommand::deleteClipSet);
    EXPECT_FALSE(storedSetNames().contains(QStringLiteral("Work")));
}

} // namespace
