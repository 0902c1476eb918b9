/*
 * Lets the user arrange script folders in a tree and edit the chosen folder or script beside it.
 * The store owns the records and the model shows them as rows; an action changes a record, saves
 * the store and, if the tree must follow, rebuilds it with reloadOutline(). The editors hold
 * copies of a record's values, which reach it by Update, Save or a rename in the tree, while the
 * menu check box writes at once. The tree's current row decides which editor shows and what the
 * buttons act on; an outside change of the settings comes in through storeReloaded().
 */
#include "preferences/scripts/ScriptToolsPane.h"

#include "foundation/controls/KeyboardTreeView.h"
#include "foundation/controls/SplitView.h"
#include "foundation/utilities/AlertHelpers.h"
#include "preferences/general/SettingsControls.h"
#include "preferences/scripts/ScriptRunner.h"
#include "preferences/scripts/ScriptStore.h"
#include "preferences/scripts/ScriptTestSheet.h"
#include "preferences/scripts/ScriptTreeModel.h"
#include "preferences/window/PaneHeader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const QString& title, const QString& name)
{
    auto* button = new QPushButton(title);
    button->setObjectName(name);
    return button;
}

} // namespace

const QStringList& ScriptToolsPane::folderTypes()
{
    // The titles are stored in the records as they stand, and the first is the type of a new
    // folder.
    static const QStringList types{QStringLiteral("Text"), QStringLiteral("Rich Text"),
                                   QStringLiteral("Image")};
    return types;
}

const QStringList& ScriptToolsPane::scriptTypes()
{
    // These titles are stored in the scripts and handed to ScriptRunner, whose interpreterFor()
    // knows these two. A title added here needs an interpreter there, or its runs end with a
    // message instead of output.
    static const QStringList types{QStringLiteral("Python"), QStringLiteral("Shell")};
    return types;
}

ScriptToolsPane::ScriptToolsPane(const PreferencesServices& services, TemporaryFiles& files,
                                 QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("ScriptToolsPane"));
    // The store reads the settings as it is made, so the model built from its folders below has
    // them from the start.
    m_store = new ScriptStore(m_services.settings, this);
    m_runner = new ScriptRunner(files, this);
    m_model = new ScriptTreeModel(m_store->folders(), this);
    // A name edited in the tree comes here for its checks; false refuses it.
    m_model->rename = [this](const QModelIndex& index, const QString& name) {
        return renameInPlace(index, name);
    };
    connect(m_store, &ScriptStore::reloaded, this, &ScriptToolsPane::storeReloaded);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualFrontPage(); }, this);
    column->addWidget(m_header);

    m_split = new SplitView(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("splitView"));
    m_split->setChildrenCollapsible(false);

    auto* left = new QWidget;
    // The divider stays where it is.
    left->setFixedWidth(kOutlineWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    m_outline = new KeyboardTreeView;
    m_outline->setObjectName(QStringLiteral("outlineView"));
    m_outline->setAccessibleName(QStringLiteral("Scripts"));
    m_outline->setHeaderHidden(true);
    m_outline->setModel(m_model);
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outline->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    leftColumn->addWidget(m_outline);
    auto* treeButtons = new QHBoxLayout;
    auto* addFolder = makeButton(QStringLiteral("+ Folder"), QStringLiteral("addFolderButton"));
    auto* addScript = makeButton(QStringLiteral("+ Script"), QStringLiteral("addScriptButton"));
    auto* remove = makeButton(QStringLiteral("\u2212"), QStringLiteral("deleteButton"));
    remove->setToolTip(QStringLiteral("Delete the selected folder or script"));
    // Named by what it does, not by the sign it shows (the tip tells more).
    remove->setAccessibleName(QStringLiteral("Delete"));
    remove->setMaximumWidth(28);
    treeButtons->addWidget(addFolder);
    treeButtons->addWidget(addScript);
    treeButtons->addWidget(remove);
    leftColumn->addLayout(treeButtons);
    m_split->addWidget(left);

    auto* right = new QWidget;
    auto* editors = new QVBoxLayout(right);
    editors->setContentsMargins(8, 0, 0, 0);
    editors->addWidget(buildFolderEditor());
    editors->addWidget(buildScriptEditor());
    editors->addStretch(1);
    m_split->addWidget(right);
    column->addWidget(m_split, 1);
    setMinimumSize(640, 460);

    // Functions rather than texts, so a run takes what the editor holds at that moment, saved or
    // not.
    m_sheet = new ScriptTestSheet(
        *m_runner, [this] { return m_source->toPlainText(); },
        [this] { return m_scriptType->currentText(); }, this);

    connect(addFolder, &QPushButton::clicked, this, &ScriptToolsPane::addFolderButtonTapped);
    connect(addScript, &QPushButton::clicked, this, &ScriptToolsPane::addScriptButtonTapped);
    connect(remove, &QPushButton::clicked, this, &ScriptToolsPane::deleteButtonTapped);
    // Connected after setModel(), which gives the view a new selection model; an earlier
    // connection would hang on the old one.
    connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScriptToolsPane::showEditorForSelection);

    // Nothing is chosen yet, so neither editor has a record to show.
    m_scriptEditor->hide();
    m_folderEditor->hide();
}

ScriptToolsPane::~ScriptToolsPane() = default;

QWidget* ScriptToolsPane::buildFolderEditor()
{
    m_folderEditor = new QWidget;
    m_folderEditor->setObjectName(QStringLiteral("folderSettingView"));
    auto* form = new QFormLayout(m_folderEditor);
    m_folderName = new QLineEdit;
    m_folderName->setObjectName(QStringLiteral("folderNameTxtField"));
    form->addRow(QStringLiteral("Folder name:"), m_folderName);
    m_folderType = new QComboBox;
    m_folderType->setObjectName(QStringLiteral("folderTypePopup"));
    m_folderType->addItems(folderTypes());
    form->addRow(QStringLiteral("Type:"), m_folderType);
    auto* update = makeButton(QStringLiteral("Update"), QStringLiteral("updateFolderNameBtn"));
    form->addRow(QString(), update);
    // Name and type stay in the fields until this button is pressed; changing the popup alone
    // stores nothing.
    connect(update, &QPushButton::clicked, this, &ScriptToolsPane::updateFolderNameBtnTapped);
    // The name is the button's: Return in it updates the folder.
    connect(m_folderName, &QLineEdit::returnPressed, update, &QPushButton::click);
    return m_folderEditor;
}

QWidget* ScriptToolsPane::buildScriptEditor()
{
    m_scriptEditor = new QWidget;
    m_scriptEditor->setObjectName(QStringLiteral("createScriptView"));
    auto* column = new QVBoxLayout(m_scriptEditor);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_scriptName = new QLineEdit;
    m_scriptName->setObjectName(QStringLiteral("scriptNameTxtField"));
    form->addRow(QStringLiteral("Script name:"), m_scriptName);
    m_scriptType = new QComboBox;
    m_scriptType->setObjectName(QStringLiteral("scriptTypePopup"));
    m_scriptType->addItems(scriptTypes());
    form->addRow(QStringLiteral("Type:"), m_scriptType);
    column->addLayout(form);
    m_source = new QPlainTextEdit;
    m_source->setObjectName(QStringLiteral("textView"));
    m_source->setAccessibleName(QStringLiteral("Script"));
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setPlaceholderText(
        QStringLiteral("The script gets its input as its first argument (sys.argv[1], $1)."));
    column->addWidget(m_source, 1);
    auto* buttons = new QHBoxLayout;
    m_menuBtn = new QCheckBox(QStringLiteral("Show in menu"));
    m_menuBtn->setObjectName(QStringLiteral("menuBtn"));
    auto* test = makeButton(QStringLiteral("Try\u2026"), QStringLiteral("testScriptButton"));
    auto* save = makeButton(QStringLiteral("Save"), QStringLiteral("saveScriptButton"));
    buttons->addWidget(m_menuBtn);
    buttons->addStretch(1);
    buttons->addWidget(test);
    buttons->addWidget(save);
    column->addLayout(buttons);
    // clicked isn't sent when code sets the box's state, so filling it in for another script saves
    // nothing.
    connect(m_menuBtn, &QCheckBox::clicked, this, &ScriptToolsPane::menuBtnClicked);
    connect(test, &QPushButton::clicked, this, &ScriptToolsPane::testScriptButtonTapped);
    connect(save, &QPushButton::clicked, this, &ScriptToolsPane::saveScriptButtonTapped);
    return m_scriptEditor;
}

// ---------------------------------------------------------------------------
// Selection

ScriptFolderPtr ScriptToolsPane::selectedFolder() const
{
    // For a script's row this is the folder that holds it, so "+ Script" works with either kind of
    // row chosen. Callers must expect null.
    return m_model->owningFolder(m_outline->currentIndex());
}

ScriptItemPtr ScriptToolsPane::selectedScript() const
{
    // Null on a folder's row, which is how callers tell the two kinds of row apart.
    return m_model->scriptAt(m_outline->currentIndex());
}

void ScriptToolsPane::select(const ScriptFolderPtr& folder, const ScriptItemPtr& script)
{
    const QModelIndex index = script ? m_model->indexOf(folder, script) : m_model->indexOf(folder);
    // A script's row can be seen only while its folder is open.
    if (script)
        m_outline->expand(m_model->indexOf(folder));
    m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Called outright because choosing the row that is already chosen sends no selectionChanged,
    // and the editor would then keep its old values.
    showEditorForSelection();
}

void ScriptToolsPane::reloadOutline()
{
    // Records are remembered by pointer and their rows looked up again after reload(), since row
    // indexes don't carry over when the model is rebuilt.
    const ScriptFolderPtr folder = selectedFolder();
    const ScriptItemPtr script = selectedScript();
    QList<ScriptFolderPtr> expanded;
    for (const ScriptFolderPtr& each : m_store->folders())
        if (m_outline->isExpanded(m_model->indexOf(each)))
            expanded.append(each);
    // Keeps the rebuild from reaching showEditorForSelection(), which would replace text being
    // typed and move the focus. Callers that want the editor refreshed call that method or
    // select() afterwards.
    const QSignalBlocker blocker(m_outline->selectionModel());
    m_model->reload();
    for (const ScriptFolderPtr& each : expanded)
        m_outline->expand(m_model->indexOf(each));
    // A folder that is no longer in the store has no row to go back to.
    if (folder && m_store->folders().contains(folder)) {
        const QModelIndex index =
            script ? m_model->indexOf(folder, script) : m_model->indexOf(folder);
        m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
}

void ScriptToolsPane::showEditorForSelection()
{
    // The current row is a folder, a script or nothing; in the last case both editors end up
    // hidden.
    const QModelIndex index = m_outline->currentIndex();
    if (const ScriptFolderPtr folder = m_model->folderAt(index)) {
        m_scriptEditor->hide();
        m_folderEditor->show();
        // Its whole name chosen, as a clip set's name field has it: what is
        // typed replaces it. Shown again (the tree's selection and select()
        // both show it), the name is left as it stands: set again, a screen
        // reader heard it deleted.
        if (m_folderName->text() != folder->name)
            m_folderName->setText(folder->name);
        m_folderName->setFocus();
        m_folderName->selectAll();
        selectTitle(m_folderType, folder->type);
        return;
    }
    if (const ScriptItemPtr script = m_model->scriptAt(index)) {
        m_folderEditor->hide();
        m_scriptEditor->show();
        m_scriptName->setText(script->name);
        // The script's own type; one this system can't run shows the first.
        const int type = m_scriptType->findText(script->type);
        m_scriptType->setCurrentIndex(type >= 0 ? type : 0);
        m_source->setPlainText(script->script);
        showState(m_menuBtn, script->showInMenu);
        return;
    }
    m_folderEditor->hide();
    m_scriptEditor->hide();
}

// ---------------------------------------------------------------------------
// Names

void ScriptToolsPane::refused(const QString& text)
{
    showAlert(m_services.alert, QStringLiteral("Error"), text, this);
}

bool ScriptToolsPane::validateFolderName(const QString& name, const ScriptFolderPtr& except)
{
    if (name.isEmpty()) {
        refused(QStringLiteral("Please enter folder name."));
        return false;
    }
    // Without a chosen type there is no pair of name and type to compare, and the name passes.
    if (m_folderType->currentIndex() < 0)
        return true;
    // Name and type must be unique together, ignoring case in the name: "Work" and "work" clash as
    // two Text folders but may stand as one Text and one Image folder. The type compared is the
    // one in the popup, which Update is about to store.
    const QString type = m_folderType->currentText();
    for (const ScriptFolderPtr& folder : m_store->folders()) {
        // The folder being renamed is left out, so it may keep its name or change just its case.
        if (folder == except)
            continue;
        if (folder->name.toLower() == name.toLower() && folder->type == type) {
            refused(QStringLiteral("Folder name \"%1\" and Type \"%2\" already exist.\nPlease "
                                   "choose a different name or type.")
                        .arg(name, type));
            return false;
        }
    }
    return true;
}

// Script names must differ within one folder, ignoring case; another folder may use the same name.
// folder must not be null, and except is the script being renamed, which may keep its own name.
bool ScriptToolsPane::validateScriptName(const QString& name, const ScriptFolderPtr& folder,
                                         const ScriptItemPtr& except)
{
    if (name.isEmpty()) {
        refused(QStringLiteral("Please enter script name."));
        return false;
    }
    for (const ScriptItemPtr& script : folder->children) {
        if (script == except)
            continue;
        if (script->name.toLower() == name.toLower()) {
            refused(QStringLiteral("Scrip name \"%1\" already  exist.\nPlease choose a different "
                                   "name.")
                        .arg(name));
            return false;
        }
    }
    return true;
}

bool ScriptToolsPane::renameInPlace(const QModelIndex& index, const QString& name)
{
    if (const ScriptFolderPtr folder = m_model->folderAt(index)) {
        if (!validateFolderName(name, folder))
            return false;
        folder->name = name;
        // The field follows the tree, so that a later Update doesn't bring the old name back. The
        // folder's type isn't touched by a rename.
        m_folderName->setText(name);
        m_store->save();
        return true;
    }
    if (const ScriptItemPtr script = m_model->scriptAt(index)) {
        const ScriptFolderPtr folder = m_model->owningFolder(index);
        if (!folder) {
            QApplication::beep();
            return false;
        }
        if (!validateScriptName(name, folder, script))
            return false;
        // The editor's type and source go into the record together with the new name, so a rename
        // also stores edits that weren't saved yet. The name field is set so that a later Save
        // keeps the new name.
        m_scriptName->setText(name);
        script->name = name;
        script->type = m_scriptType->currentText();
        script->script = m_source->toPlainText();
        m_store->save();
        return true;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Actions

void ScriptToolsPane::addFolderButtonTapped()
{
    auto folder = std::make_shared<ScriptFolder>();
    folder->name = QStringLiteral("Folder%1").arg(m_store->folders().size() + 1);
    // The date is required: unarchiveScriptFolder() refuses a folder without one.
    folder->date = QDateTime::currentDateTimeUtc();
    folder->type = folderTypes().first();
    m_store->folders().append(folder);
    m_store->save();
    // The new row must be in the model before select() can look it up.
    reloadOutline();
    select(folder);
}

void ScriptToolsPane::updateFolderNameBtnTapped()
{
    const ScriptFolderPtr folder = selectedFolder();
    if (!folder) {
        QApplication::beep();
        return;
    }
    const QString name = m_folderName->text();
    // Checked before the record is touched, so a refused name leaves both name and type as they
    // were.
    if (!validateFolderName(name, folder))
        return;
    folder->name = name;
    folder->type = m_folderType->currentText();
    m_store->save();
    reloadOutline();
    // reloadOutline() blocks the selection signals, so the editor has to be filled from the record
    // here.
    showEditorForSelection();
}

void ScriptToolsPane::addScriptButtonTapped()
{
    const ScriptFolderPtr folder = selectedFolder();
    if (!folder) {
        QApplication::beep();
        return;
    }
    const auto taken = [&folder](const QString& name) {
        for (const ScriptItemPtr& script : folder->children)
            if (script->name.toLower() == name.toLower())
                return true;
        return false;
    };
    qsizetype k = 1;
    // Numbering starts one past the count: a folder with two scripts tries "untitled script3", and
    // if that is taken k becomes 2 and "untitled script4" is tried. The loop ends because a folder
    // holds only so many names.
    QString name = QStringLiteral("untitled script%1").arg(folder->children.size() + k);
    while (taken(name))
        name = QStringLiteral("untitled script%1").arg(folder->children.size() + ++k);
    auto script = std::make_shared<ScriptItem>();
    // The source stays empty and showInMenu false until the user fills them in.
    script->name = name;
    script->type = scriptTypes().first();
    folder->children.append(script);
    m_store->save();
    reloadOutline();
    select(folder, script);
    // Follows select(), which puts this script into the editor, so the made-up name can be changed
    // right away.
    m_scriptName->setFocus();
}

void ScriptToolsPane::saveScriptButtonTapped()
{
    const ScriptFolderPtr folder = selectedFolder();
    if (!folder) {
        QApplication::beep();
        return;
    }
    const ScriptItemPtr script = selectedScript();
    // On a folder's row there is no script to save.
    if (!script)
        return;
    const QString name = m_scriptName->text();
    // A refused name returns before the record changes, and what was typed stays in the editor.
    if (!validateScriptName(name, folder, script))
        return;
    script->name = name;
    script->type = m_scriptType->currentText();
    script->script = m_source->toPlainText();
    m_store->save();
    // Brings the tree up to date without refilling the editor, so the cursor in the source stays
    // where it was.
    reloadOutline();
}

void ScriptToolsPane::deleteButtonTapped()
{
    const QModelIndex index = m_outline->currentIndex();
    // Found for a folder's row as well as a script's, so this one test covers both kinds.
    const ScriptFolderPtr folder = m_model->owningFolder(index);
    if (!folder) {
        QApplication::beep();
        return;
    }
    if (!showConfirmAlert(m_services.alert, QStringLiteral("Delete Item"),
                          QStringLiteral("Are you sure want to delete this item?"),
                          QStringLiteral("Delete Item"), QStringLiteral("Cancel"), this))
        return;
    // removeOne() compares pointers here, so of two scripts with equal fields the chosen one goes.
    // Removing a folder takes its scripts out of the store with it.
    if (const ScriptItemPtr script = m_model->scriptAt(index))
        folder->children.removeOne(script);
    else
        m_store->folders().removeOne(folder);
    m_store->save();
    // Cleared before reloadOutline(), which would otherwise try to put the selection back on the
    // deleted record.
    m_outline->selectionModel()->clearCurrentIndex();
    reloadOutline();
    // With no current row this hides both editors.
    showEditorForSelection();
}

void ScriptToolsPane::menuBtnClicked()
{
    if (!selectedFolder()) {
        QApplication::beep();
        return;
    }
    if (const ScriptItemPtr script = selectedScript()) {
        // Stored without Save; a name, type or source changed in the editor is not written by
        // this.
        script->showInMenu = m_menuBtn->isChecked();
        m_store->save();
    }
}

void ScriptToolsPane::testScriptButtonTapped()
{
    const QString source = m_source->toPlainText();
    // With no source there is nothing to try, and the sheet stays closed.
    if (source.isEmpty())
        return;
    m_sheet->begin(source);
}

void ScriptToolsPane::storeReloaded()
{
    // The store has made new records, so the row chosen before stands for an object it no longer
    // holds. Qt keeps the current row and the selection apart, so both are cleared.
    m_outline->selectionModel()->clearCurrentIndex();
    m_outline->selectionModel()->clearSelection();
    reloadOutline();
    showEditorForSelection();
}

void ScriptToolsPane::prepareToShow()
{
    // Rebuilds the rows but leaves the editor's fields alone, so text not yet saved is still there
    // when the pane is shown again.
    reloadOutline();
}
