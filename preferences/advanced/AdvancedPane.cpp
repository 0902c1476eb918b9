/*
 * Lays out backups, resets and limits in three tabs and wires their controls to the objects that
 * do the work. Backup controls go to the BackupCommandsController, reset buttons and limit pop-ups
 * to ResetAndLimitsActions; the pane itself changes no clips and no settings. The backup mode
 * comes back through backupModeChanged into showBackupMode(), which prepareToShow() also calls
 * before a showing. Order matters in the constructor: the folder chooser and the actions object
 * must exist before the tabs that use them are built.
 */
#include "preferences/advanced/AdvancedPane.h"

#include "app/windows/FileDialogFolderChooser.h"
#include "app/windows/GuiUpdateRequests.h"
#include "foundation/accessibility/FocusedTab.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "preferences/advanced/BackupProgressView.h"
#include "preferences/advanced/LimitPopUps.h"
#include "preferences/advanced/ResetAndLimitsActions.h"
#include "preferences/window/PaneHeader.h"
#include "store/controller/ClipImporter.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"
#include "store/folders/BackupCommandsController.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The object name is set along with the title. A button made without a parent gets one when it is
// added to a layout that belongs to a widget.
QPushButton* button(const QString& title, const char* name, QWidget* parent = nullptr)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

AdvancedPane::AdvancedPane(const AdvancedPaneServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("AdvancedPane"));
    if (!m_services.folderChooser) {
        m_ownChooser = std::make_unique<FileDialogFolderChooser>(this);
        m_services.folderChooser = m_ownChooser.get();
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    // The help page is passed as a function rather than a URL, so it follows the tab that is
    // selected when it is called.
    m_header = new PaneHeader(
        m_services.header(), [this] { return helpPage(); }, this);
    column->addWidget(m_header);
    m_tabView = new QTabWidget(this);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    // A screen reader names the tab list after the pane, and says the tab it
    // reaches as the keyboard comes to the list.
    m_tabView->setAccessibleName(QStringLiteral("Advanced"));
    tellCurrentTabOnFocus(m_tabView->tabBar());
    column->addWidget(m_tabView);

    // Must come before buildResetTab(), which connects its buttons to this object as it makes
    // them.
    m_actions = new ResetAndLimitsActions(m_services, this);
    m_tabView->addTab(buildBackupTab(), QStringLiteral("Backup"));
    m_tabView->addTab(buildResetTab(), QStringLiteral("Reset"));
    m_tabView->addTab(buildLimitsTab(), QStringLiteral("Limits"));
    // These identifiers are what helpPage() reads back to find the manual's section for the
    // selected tab.
    setTabIdentifier(m_tabView, BackupTab, QStringLiteral("backup_tab"));
    setTabIdentifier(m_tabView, ResetTab, QStringLiteral("reset_tab"));
    setTabIdentifier(m_tabView, LimitsTab, QStringLiteral("limits_tab"));
}

// The controller is made without a parent and is freed here by hand. It was given references to
// the folder chooser and the progress view; m_ownChooser goes with the members and the view with
// the child widgets, both after this body, so neither is gone while the controller still exists.
AdvancedPane::~AdvancedPane()
{
    // The commands go first: their workers hand results to the display.
    delete m_commands;
    m_commands = nullptr;
}

QWidget* AdvancedPane::buildBackupTab()
{
    auto* page = new QWidget;
    auto* stack = new QGridLayout(page);
    m_boxView = new QGroupBox(QStringLiteral("Backups"));
    m_boxView->setObjectName(QStringLiteral("boxView"));
    stack->addWidget(m_boxView, 0, 0);
    // Shares grid cell 0,0 with the box, and is made after the box has joined the page, so it lies
    // on top of it. Made earlier, it would be covered by the box.
    m_progressView = new BackupProgressView(page);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setDimmedView(m_boxView);
    stack->addWidget(m_progressView, 0, 0, Qt::AlignCenter);

    auto* box = new QVBoxLayout(m_boxView);
    m_backupManualRadioBtn = new QRadioButton(QStringLiteral("Manual backups"));
    m_backupManualRadioBtn->setObjectName(QStringLiteral("backupManualRadioBtn"));
    m_backupAutoRadioBtn = new QRadioButton(QStringLiteral("Automatic backups"));
    m_backupAutoRadioBtn->setObjectName(QStringLiteral("backupAutoRadioBtn"));
    // Each action sets both buttons itself.
    m_backupManualRadioBtn->setAutoExclusive(false);
    // With auto-exclusion off a click changes just the button clicked. The other one follows in
    // showBackupMode(), when the controller sends backupModeChanged.
    m_backupAutoRadioBtn->setAutoExclusive(false);
    m_nowBtn = button(QStringLiteral("Export Now..."), "nowBtn");
    auto* manualRow = new QHBoxLayout;
    manualRow->addWidget(m_backupManualRadioBtn);
    manualRow->addWidget(m_nowBtn);
    manualRow->addStretch(1);
    box->addLayout(manualRow);

    m_autoBkpLbl = new QLabel(QStringLiteral("Back up every clip set"));
    m_autoBkpLbl->setObjectName(QStringLiteral("autoBkpLbl"));
    m_backupDayTypeBtn = new QComboBox;
    m_backupDayTypeBtn->setObjectName(QStringLiteral("backupDayTypeBtn"));
    m_backupDayTypeBtn->addItem(QStringLiteral("Daily"));
    // Ties the label to the pop-up, so that assistive tools can name the pop-up by it.
    m_autoBkpLbl->setBuddy(m_backupDayTypeBtn);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(m_backupAutoRadioBtn);
    autoRow->addWidget(m_autoBkpLbl);
    autoRow->addWidget(m_backupDayTypeBtn);
    autoRow->addStretch(1);
    box->addLayout(autoRow);

    m_backupPathLbl = new QLabel(QStringLiteral("Backup folder:"));
    m_backupPathLbl->setObjectName(QStringLiteral("backupPathLbl"));
    m_backupPathTxtField = new QLineEdit;
    m_backupPathTxtField->setObjectName(QStringLiteral("backupPathTxtField"));
    // The folder is changed with the button beside it, not by typing, so no half-written path can
    // get in.
    m_backupPathTxtField->setReadOnly(true);
    m_backupPathTxtField->setMinimumWidth(300);
    m_changeBkpPathBtn = button(QStringLiteral("Change..."), "changeBkpPathBtn");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_backupPathLbl);
    pathRow->addWidget(m_backupPathTxtField, 1);
    pathRow->addWidget(m_changeBkpPathBtn);
    box->addLayout(pathRow);
    m_lastBkpDateTxtField = new QLabel;
    m_lastBkpDateTxtField->setObjectName(QStringLiteral("lastBkpDateTxtField"));
    box->addWidget(m_lastBkpDateTxtField);

    auto* importRow = new QHBoxLayout;
    QPushButton* importAll = button(QStringLiteral("Import Backup..."), "importAllDataBtn");
    QPushButton* importHistory =
        button(QStringLiteral("Import Old History..."), "importOldHistoryBtn");
    QPushButton* importArchives =
        button(QStringLiteral("Import Old Archives..."), "importOldArchivesBtn");
    importRow->addWidget(importAll);
    importRow->addWidget(importHistory);
    importRow->addWidget(importArchives);
    importRow->addStretch(1);
    box->addSpacing(8);
    box->addLayout(importRow);
    box->addStretch(1);

    // The progress view and the folder chooser must be set by now. The clips, importer and
    // automatic backup pointers of the services are dereferenced too, so the caller must not leave
    // them null.
    m_commands = new BackupCommandsController(
        *m_services.clips, *m_services.importer, m_services.settings, m_services.alert,
        *m_services.folderChooser, *m_progressView, *m_services.automaticBackup);
    BackupCommandsController* commands = m_commands;
    // The open clip managers read the imported clip sets.
    GuiUpdateRequests* guiUpdates = &m_services.guiUpdates;
    // The signal is passed on to the shared GuiUpdateRequests object, so this pane needs to know
    // nothing of the windows that listen there.
    connect(commands, &BackupCommandsController::clipSetsImported, this,
            [guiUpdates] { Q_EMIT guiUpdates->clipManagerReload(); });
    // The radio buttons use clicked, which a user's click sends and setChecked() does not. So
    // showBackupMode() can set both buttons without starting a command, which toggled would do.
    connect(m_backupManualRadioBtn, &QRadioButton::clicked, commands,
            &BackupCommandsController::selectManualBackup);
    connect(m_backupAutoRadioBtn, &QRadioButton::clicked, commands,
            &BackupCommandsController::selectAutomaticBackup);
    connect(m_nowBtn, &QPushButton::clicked, commands, &BackupCommandsController::startExport);
    connect(m_changeBkpPathBtn, &QPushButton::clicked, commands,
            &BackupCommandsController::chooseBackupFolder);
    connect(importAll, &QPushButton::clicked, commands,
            &BackupCommandsController::startImportAllData);
    connect(importHistory, &QPushButton::clicked, commands,
            &BackupCommandsController::startImportOldHistory);
    connect(importArchives, &QPushButton::clicked, commands,
            &BackupCommandsController::startImportOldArchives);
    // Connected to the pane rather than the buttons, because a mode change also shows and hides
    // the fields around them.
    connect(commands, &BackupCommandsController::backupModeChanged, this,
            &AdvancedPane::showBackupMode);
    return page;
}

QWidget* AdvancedPane::buildResetTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    struct Row {
        const char* title;
        const char* name;
        const char* caption;
        // A pointer to the member function to run, so a row holds its whole behaviour and a new
        // button needs nothing but a new row.
        void (ResetAndLimitsActions::*action)();
    };
    const Row rows[] = {
        {"Reset Settings", "resetSettingsBtn",
         "Every setting to its first value; clips, excluded applications and scripts kept.",
         &ResetAndLimitsActions::resetSettings},
        {"Reset Scripts", "resetScriptsBtn", "Removes every stored script.",
         &ResetAndLimitsActions::resetScripts},
        {"Clear History", "clearHistoryBtn", "Deletes every clip of History.",
         &ResetAndLimitsActions::clearHistoryClips},
        {"Clear Favorites", "clearFavoritesBtn", "Deletes every clip of Favorites.",
         &ResetAndLimitsActions::clearFavoriteClips},
        {"Clear All Clip Sets", "clearAllClipsetsBtn",
         "Deletes every clip and every clip set but History and Favorites.",
         &ResetAndLimitsActions::clearAllClipSets},
        {"Show Settings File", "showPreferencesBtn", "Shows the settings file in the file manager.",
         &ResetAndLimitsActions::revealSettingsFile},
    };
    int line = 0;
    for (const Row& row : rows) {
        QPushButton* made = button(QString::fromUtf8(row.title), row.name);
        made->setMinimumWidth(170);
        grid->addWidget(made, line, 0);
        auto* caption = new QLabel(QString::fromUtf8(row.caption));
        caption->setWordWrap(true);
        grid->addWidget(caption, line, 1);
        // A click runs the action directly; this pane asks for no confirmation before the rows
        // that delete something.
        connect(made, &QPushButton::clicked, m_actions, row.action);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    // After the loop line is 6, the first row without a button. Giving it the stretch keeps rows 0
    // to 5 together at the top.
    grid->setRowStretch(line, 1);
    return page;
}

QWidget* AdvancedPane::buildLimitsTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_clipSetLimitPopupBtn = new QComboBox;
    m_clipSetLimitPopupBtn->setObjectName(QStringLiteral("clipsetLimitPopupBtn"));
    // The choices are filled in once, here; which one is selected is set in prepareToShow().
    fillLimitPopUp(m_clipSetLimitPopupBtn, clipSetLimitValues());
    m_clipsLimitPopupBtn = new QComboBox;
    m_clipsLimitPopupBtn->setObjectName(QStringLiteral("clipsLimitPopupBtn"));
    fillLimitPopUp(m_clipsLimitPopupBtn, clipsLimitValues());
    form->addRow(QStringLiteral("Most clip sets:"), m_clipSetLimitPopupBtn);
    form->addRow(QStringLiteral("Most clips in a clip set:"), m_clipsLimitPopupBtn);
    column->addLayout(form);
    auto* note = new QLabel(QStringLiteral(
        "A lower clips limit deletes the oldest clips of every clip set above it, after asking."));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);
    // Both pop-ups use activated, which is sent for a user's choice and not when the code changes
    // the selection. With currentIndexChanged, merely showing the pane could run a limit action,
    // and a lower clips limit deletes clips. It is also sent when the user picks the value already
    // selected, so the action may be called without a change.
    connect(m_clipSetLimitPopupBtn, &QComboBox::activated, this,
            [this] { m_actions->clipSetLimitClicked(m_clipSetLimitPopupBtn); });
    connect(m_clipsLimitPopupBtn, &QComboBox::activated, this,
            [this] { m_actions->clipsLimitClicked(m_clipsLimitPopupBtn); });
    return page;
}

QUrl AdvancedPane::helpPage() const
{
    // Goes in three steps: the selected tab gives its identifier, the identifier gives an anchor
    // in the manual, and the anchor gives the address.
    return manualSection(advancedHelpAnchor(selectedTabIdentifier(m_tabView)));
}

// Fills the controls from the current state at each showing, so a mode or limit changed elsewhere
// while the pane was hidden is picked up. It relies on the constructor having built all the tabs,
// since it uses widgets of two of them and m_commands.
void AdvancedPane::prepareToShow()
{
    m_header->setVersionTitle();
    showBackupMode(m_commands->backupModeState());
    // The limits are read from the settings here and not kept in the pane, so there is no second
    // copy that could go stale.
    selectLimit(m_clipSetLimitPopupBtn,
                m_services.settings.integerForKey(DefaultsKey::ClipSetLimit),
                ClipSetEditor::kMaxClipSets);
    selectLimit(m_clipsLimitPopupBtn, m_services.settings.integerForKey(DefaultsKey::ClipsLimit),
                ClipImporter::kMaxClipsPerSetOnImport);
}

// Puts the Backup tab into one of two layouts. In manual mode the export button shows and the six
// parts listed below are hidden; in automatic mode it is the other way round. The two radio
// buttons are not in the list, so the user can switch back from either layout.
void AdvancedPane::showBackupMode(const BackupModeState& state)
{
    const bool automatic = state.automatic;
    // Both are set outright, because without auto-exclusion checking one does not uncheck the
    // other.
    m_backupAutoRadioBtn->setChecked(automatic);
    m_backupManualRadioBtn->setChecked(!automatic);
    m_nowBtn->setVisible(!automatic);
    for (QWidget* part : std::initializer_list<QWidget*>{m_backupDayTypeBtn, m_backupPathLbl,
                                                         m_autoBkpLbl, m_backupPathTxtField,
                                                         m_changeBkpPathBtn, m_lastBkpDateTxtField})
        part->setVisible(automatic);
    // The manual layout keeps what the fields showed.
    if (automatic) {
        m_backupPathTxtField->setText(state.backupFolderText);
        m_lastBkpDateTxtField->setText(state.lastBackupText);
    }
}
