#pragma once

#include "preferences/scripts/ScriptRecords.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

class SplitView;
class PaneHeader;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class ScriptRunner;
class ScriptStore;
class ScriptTestSheet;
class ScriptTreeModel;
class TemporaryFiles;

// The Script Tools pane: an outline of script folders and their scripts
// beside the editor of the selected row (a folder's name and type, or a
// script's name, type, source and show-in-menu flag), with the sheet on
// which a script is tried. Every change to the tree is stored at once; a
// name is checked before it is taken (empty names, a folder name and type
// that exist, a script name its folder has), and the user is told why it
// was refused.
class ScriptToolsPane : public PreferencesPane {
    Q_OBJECT
public:
    // The entries of the two type menus; the first is a new record's type.
    static const QStringList& folderTypes();
    static const QStringList& scriptTypes();
    static constexpr int kOutlineWidth = 150;

    ScriptToolsPane(const PreferencesServices& services, TemporaryFiles& files,
                    QWidget* parent = nullptr);
    ~ScriptToolsPane() override;

    void prepareToShow() override;

    void addFolderButtonTapped();
    void updateFolderNameBtnTapped();
    void addScriptButtonTapped();
    void saveScriptButtonTapped();
    void deleteButtonTapped();
    void menuBtnClicked();
    void testScriptButtonTapped();

    ScriptStore& store() const { return *m_store; }
    ScriptRunner& runner() const { return *m_runner; }
    ScriptTestSheet& testSheet() const { return *m_sheet; }
    ScriptTreeModel& model() const { return *m_model; }
    QTreeView* outlineView() const { return m_outline; }
    SplitView* splitView() const { return m_split; }
    QWidget* folderSettingView() const { return m_folderEditor; }
    QWidget* createScriptView() const { return m_scriptEditor; }
    QLineEdit* folderNameTxtField() const { return m_folderName; }
    QComboBox* folderTypePopup() const { return m_folderType; }
    QLineEdit* scriptNameTxtField() const { return m_scriptName; }
    QComboBox* scriptTypePopup() const { return m_scriptType; }
    QPlainTextEdit* textView() const { return m_source; }
    QCheckBox* menuBtn() const { return m_menuBtn; }

    ScriptFolderPtr selectedFolder() const;
    ScriptItemPtr selectedScript() const;
    void select(const ScriptFolderPtr& folder, const ScriptItemPtr& script = nullptr);

private:
    QWidget* buildFolderEditor();
    QWidget* buildScriptEditor();
    void showEditorForSelection();
    void reloadOutline();
    bool validateFolderName(const QString& name, const ScriptFolderPtr& except);
    bool validateScriptName(const QString& name, const ScriptFolderPtr& folder,
                            const ScriptItemPtr& except);
    bool renameInPlace(const QModelIndex& index, const QString& name);
    void refused(const QString& text);
    void storeReloaded();

    PreferencesServices m_services;
    ScriptStore* m_store = nullptr;
    ScriptRunner* m_runner = nullptr;
    ScriptTreeModel* m_model = nullptr;
    PaneHeader* m_header = nullptr;
    SplitView* m_split = nullptr;
    QTreeView* m_outline = nullptr;
    QWidget* m_folderEditor = nullptr;
    QWidget* m_scriptEditor = nullptr;
    QLineEdit* m_folderName = nullptr;
    QComboBox* m_folderType = nullptr;
    QLineEdit* m_scriptName = nullptr;
    QComboBox* m_scriptType = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QCheckBox* m_menuBtn = nullptr;
    ScriptTestSheet* m_sheet = nullptr;
};
