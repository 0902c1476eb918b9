// The Script Tools pane on the test desktop: naming, checks with their
// messages, deleting, the editors following the selection, and the tree
// kept in the settings.

#include "PreferencesDesktop.h"

#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/scripts/ScriptStore.h"
#include "preferences/scripts/ScriptTestSheet.h"
#include "preferences/scripts/ScriptToolsPane.h"
#include "preferences/scripts/ScriptTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Places the data, runtime and temporary roots in one folder of the test and makes the runtime
// folder.
AppFolders::Roots rootsIn(const QString& folder)
{
    AppFolders::Roots roots;
    roots.dataHome = folder + QStringLiteral("/data");
    roots.runtimeDir = folder + QStringLiteral("/run");
    roots.tempDir = folder + QStringLiteral("/tmp");
    QDir().mkpath(roots.runtimeDir);
    return roots;
}

// The pane runs on the settings, alerts and folder it inherits from the desktop. It is held by a
// pointer so that a test can destroy it and build another on the same settings, which stands for a
// restart of the program. It is declared last, so it goes before the temporary files it was given.
class ScriptToolsPaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    ScriptToolsPaneTest() : folders(rootsIn(dir.path())), files(folders) { makePane(); }
    // Shows what the settings hold at this moment; nothing is carried over from an earlier pane.
    void makePane()
    {
        pane = std::make_unique<ScriptToolsPane>(services(), files);
        pane->prepareToShow();
    }
    QStringList folderNames() const
    {
        QStringList names;
        for (const ScriptFolderPtr& folder : pane->store().folders())
            names << folder->name;
        return names;
    }
    // Gives the alerts since the last call as "message|informative text" and empties the record,
    // so that each check sees only what its own step raised. Calling it twice in a row gives an
    // empty list the second time.
    QStringList alerts()
    {
        QStringList texts;
        for (const AlertRequest& request : presenter.requests)
            texts << request.messageText + QLatin1Char('|') + request.informativeText;
        presenter.requests.clear();
        return texts;
    }
    // Reads the name through the model's display role, where folders are put in capitals; the
    // record itself keeps the name as it was typed.
    QString shownName(const ScriptFolderPtr& folder) const
    {
        return pane->model().data(pane->model().indexOf(folder), Qt::DisplayRole).toString();
    }

    AppFolders folders;
    TemporaryFiles files;
    std::unique_ptr<ScriptToolsPane> pane;
};

// Every button is pressed with nothing selected. The delete must return before it asks, since no
// alert may be raised and no answer is queued.
TEST_F(ScriptToolsPaneTest, WithAnEmptyTreeOnlyAddingAFolderDoesAnything)
{
    pane->addScriptButtonTapped();
    pane->updateFolderNameBtnTapped();
    pane->saveScriptButtonTapped();
    pane->menuBtnClicked();
    pane->deleteButtonTapped();
    EXPECT_TRUE(pane->store().folders().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(pane->folderSettingView()->isHidden());
    EXPECT_TRUE(pane->createScriptView()->isHidden());
}

TEST_F(ScriptToolsPaneTest, FoldersAreNumberedByCountAndShownInCapitals)
{
    for (int i = 0; i < 3; ++i)
        pane->addFolderButtonTapped();
    EXPECT_EQ(folderNames(), (QStringList{"Folder1", "Folder2", "Folder3"}));
    EXPECT_EQ(shownName(pane->store().folders().at(1)), QStringLiteral("FOLDER2"));
    // A new folder becomes the selection, which is why later tests add scripts right after it
    // without selecting anything.
    EXPECT_EQ(pane->selectedFolder(), pane->store().folders().last());
    EXPECT_FALSE(pane->folderSettingView()->isHidden());
    EXPECT_EQ(pane->folderNameTxtField()->text(), QStringLiteral("Folder3"));

    pane->select(pane->store().folders().first());
    // Answers are queued before the button is pressed, because the alert takes its answer during
    // the call. 0 is the first button and 1 the second.
    presenter.queueAnswer(0); // "Delete Item"
    pane->deleteButtonTapped();
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("Delete Item|Are you sure want to delete "
                                                   "this item?")});
    // The number is the count of folders plus one, not the first free one: two are left after the
    // delete, so the new one is "Folder3" although that name is there already. Adding does not
    // check names as the editor does.
    pane->addFolderButtonTapped();
    EXPECT_EQ(folderNames(), (QStringList{"Folder2", "Folder3", "Folder3"}));
}

// A folder's name field takes the keyboard with the whole name chosen, as a
// clip set's name field does, so that what is typed replaces it: its caret
// stood at the end, and typing made "Folder1Mine".
TEST_F(ScriptToolsPaneTest, AFoldersNameIsChosenAsItsFieldTakesTheKeyboard)
{
    pane->addFolderButtonTapped();
    QLineEdit* field = pane->folderNameTxtField();
    EXPECT_EQ(field->selectedText(), QStringLiteral("Folder1"));
    // The keys go to the field as from a keyboard, so they replace the chosen text; setText would
    // replace it whatever was chosen and prove nothing.
    QTest::keyClicks(field, QStringLiteral("Mine"));
    EXPECT_EQ(field->text(), QStringLiteral("Mine"));
    // And again as a folder is chosen in the tree.
    pane->addFolderButtonTapped();
    EXPECT_EQ(field->selectedText(), QStringLiteral("Folder2"));
    // The same field is filled again for another folder, and the new text must be chosen as a
    // whole too.
    pane->select(pane->store().folders().first());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Folder1"));
}

TEST_F(ScriptToolsPaneTest, CancellingTheDeleteKeepsTheEntry)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    presenter.queueAnswer(1); // "Cancel"
    // The new script is the selection, so the delete is aimed at it and not at its folder. A
    // cancel must keep that selection, as the second delete relies on it.
    pane->deleteButtonTapped();
    EXPECT_EQ(pane->store().folders().first()->children.size(), 1);
    presenter.queueAnswer(0);
    pane->deleteButtonTapped();
    EXPECT_TRUE(pane->store().folders().first()->children.isEmpty());
}

TEST_F(ScriptToolsPaneTest, ANewScriptSkipsNamesTheFolderHasInAnyCase)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    pane->addScriptButtonTapped();
    const ScriptFolderPtr folder = pane->store().folders().first();
    EXPECT_EQ(folder->children.at(1)->name, QStringLiteral("untitled script2"));
    // Changed straight in the record, past the checks. With two scripts the next number would be
    // 3, but "Untitled Script3" differs from that name only in case, so it counts as taken and the
    // new script gets 4.
    folder->children.at(0)->name = QStringLiteral("Untitled Script3");
    pane->addScriptButtonTapped();
    EXPECT_EQ(folder->children.at(2)->name, QStringLiteral("untitled script4"));
    EXPECT_EQ(folder->children.at(2)->type, QStringLiteral("Python"));
    EXPECT_EQ(pane->selectedScript(), folder->children.at(2));
    EXPECT_FALSE(pane->createScriptView()->isHidden());
}

// Sets up Folder1 without scripts and Folder2 with two, the first renamed to "a". The scripts land
// in Folder2 because the folder added last is selected.
TEST_F(ScriptToolsPaneTest, NamesAreCheckedWithTheirMessages)
{
    pane->addFolderButtonTapped();
    pane->addFolderButtonTapped();
    const ScriptFolderPtr first = pane->store().folders().first();
    pane->addScriptButtonTapped();
    pane->addScriptButtonTapped();
    const ScriptFolderPtr second = pane->store().folders().last();
    second->children.first()->name = QStringLiteral("a");

    struct Case {
        const char* what;
        std::function<void()> act;
        QString alert; // empty: taken
    };
    // The cases share one tree and run in order. Each selects its entry anew, which fills the
    // editors from the record, so text refused in one case does not leak into the next. The last
    // one is accepted and changes the tree, so a case put after it would find Folder1 renamed.
    const Case cases[] = {
        {"empty script name",
         [&] {
             pane->select(second, second->children.last());
             pane->scriptNameTxtField()->setText(QString());
             pane->saveScriptButtonTapped();
         },
         QStringLiteral("Error|Please enter script name.")},
        {"another script's name in other case",
         [&] {
             pane->select(second, second->children.last());
             pane->scriptNameTxtField()->setText(QStringLiteral("A"));
             pane->saveScriptButtonTapped();
         },
         QStringLiteral("Error|Scrip name \"A\" already  exist.\nPlease choose a different "
                        "name.")},
        {"its own name unchanged",
         [&] {
             pane->select(second, second->children.last());
             pane->saveScriptButtonTapped();
         },
         QString()},
        {"empty folder name",
         [&] {
             pane->select(first);
             pane->folderNameTxtField()->setText(QString());
             pane->updateFolderNameBtnTapped();
         },
         QStringLiteral("Error|Please enter folder name.")},
        {"another folder's name and type",
         [&] {
             pane->select(first);
             pane->folderNameTxtField()->setText(QStringLiteral("FOLDER2"));
             pane->updateFolderNameBtnTapped();
         },
         QStringLiteral("Error|Folder name \"FOLDER2\" and Type \"Text\" already exist.\nPlease "
                        "choose a different name or type.")},
        {"the same name with another type",
         [&] {
             pane->select(first);
             pane->folderNameTxtField()->setText(QStringLiteral("folder2"));
             pane->folderTypePopup()->setCurrentIndex(1);
             pane->updateFolderNameBtnTapped();
         },
         QString()},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(alerts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert}) << c.what;
    }
    // Shows the effect of the accepted case; the refused names before it must have left the
    // records as they were.
    EXPECT_EQ(first->name, QStringLiteral("folder2"));
    EXPECT_EQ(first->type, QStringLiteral("Rich Text"));
    EXPECT_EQ(second->children.first()->name, QStringLiteral("a"));
}

TEST_F(ScriptToolsPaneTest, RenamingInPlaceIsCheckedLikeTheEditor)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    pane->addScriptButtonTapped();
    const ScriptFolderPtr folder = pane->store().folders().first();
    ScriptTreeModel& model = pane->model();
    const QModelIndex second = model.indexOf(folder, folder->children.at(1));
    // An empty name is refused silently here, while the editor's button shows a message for it. A
    // name that is taken, in any case, is refused with an alert in both.
    EXPECT_FALSE(model.setData(second, QString(), Qt::EditRole));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(model.setData(second, QStringLiteral("UNTITLED SCRIPT1"), Qt::EditRole));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_TRUE(model.setData(second, QStringLiteral("reverse"), Qt::EditRole));
    EXPECT_EQ(folder->children.at(1)->name, QStringLiteral("reverse"));
    // A folder is renamed through the same role; the text is taken as typed and only its display
    // is in capitals.
    EXPECT_TRUE(model.setData(model.indexOf(folder), QStringLiteral("Text tools"), Qt::EditRole));
    EXPECT_EQ(shownName(folder), QStringLiteral("TEXT TOOLS"));
}

TEST_F(ScriptToolsPaneTest, TheScriptEditorShowsAndSavesTheScriptsOwnTypeAndFlag)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    const ScriptFolderPtr folder = pane->store().folders().first();
    const ScriptItemPtr script = folder->children.first();
    pane->scriptTypePopup()->setCurrentText(QStringLiteral("Shell"));
    pane->textView()->setPlainText(QStringLiteral("echo \"$1\""));
    pane->saveScriptButtonTapped();
    // A real click, so the box changes its state before the pane handles it. No save follows, yet
    // the flag must be found in the settings further down.
    pane->menuBtn()->click();
    EXPECT_TRUE(script->showInMenu);

    // Going to the folder and back makes the editors fill from the record; without it they would
    // still hold what was typed above.
    pane->select(folder);
    pane->select(folder, script);
    EXPECT_EQ(pane->scriptTypePopup()->currentText(), QStringLiteral("Shell"));
    EXPECT_EQ(pane->textView()->toPlainText(), QStringLiteral("echo \"$1\""));
    EXPECT_TRUE(pane->menuBtn()->isChecked());

    // All of it is in the settings: a new pane (the next start) shows it.
    pane.reset();
    // The old pane is gone by now, so whatever the new one shows can only have come from the
    // settings.
    makePane();
    ASSERT_EQ(pane->store().folders().size(), 1);
    const ScriptItemPtr read = pane->store().folders().first()->children.first();
    EXPECT_EQ(read->type, QStringLiteral("Shell"));
    EXPECT_EQ(read->script, QStringLiteral("echo \"$1\""));
    EXPECT_TRUE(read->showInMenu);
}

TEST_F(ScriptToolsPaneTest, AResetOfTheScriptsEmptiesTheOpenPane)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    // Written past the pane, as a reset elsewhere would do. The open pane must drop its rows and
    // its selection too, or a later edit would go to a folder that is no longer in the store.
    settings.setArray(DefaultsKey::scripts, {});
    EXPECT_EQ(pane->model().rowCount(), 0);
    EXPECT_FALSE(pane->selectedFolder());
    EXPECT_TRUE(pane->createScriptView()->isHidden());
}

TEST_F(ScriptToolsPaneTest, TheTestButtonOpensTheSheetOnlyWithASource)
{
    pane->addFolderButtonTapped();
    pane->addScriptButtonTapped();
    // A new script has no source yet, so the sheet stays closed.
    pane->testScriptButtonTapped();
    EXPECT_FALSE(pane->testSheet().isVisible());
    // Only typed, not saved: the sheet takes its text from the editor, so a script can be tried
    // before it is kept.
    pane->textView()->setPlainText(QStringLiteral("print(1)"));
    pane->testScriptButtonTapped();
    EXPECT_TRUE(pane->testSheet().isVisible());
    EXPECT_EQ(pane->testSheet().scriptView()->toPlainText(), QStringLiteral("print(1)"));
    // The input is the script's first argument, as the runner passes it.
    QStringList labels;
    for (const QLabel* label : pane->testSheet().findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(
        labels.contains(QStringLiteral("Input (the script's first argument: sys.argv[1], $1):")))
        << labels.join(u'|').toStdString();
    // Closing hides the sheet, and the pane still gives access to it afterwards.
    pane->testSheet().closeButtonTapped();
    EXPECT_FALSE(pane->testSheet().isVisible());
}

} // namespace
