#pragma once

#include "preferences/advanced/AdvancedPaneServices.h"
#include "preferences/window/PreferencesPane.h"

#include <memory>

class BackupCommandsController;
class BackupProgressView;
class FolderChooser;
class PaneHeader;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ResetAndLimitsActions;
struct BackupModeState;

// The Advanced pane: backups (manual export or an automatic daily backup
// into a folder, imports of backups and of the previous generation's data),
// the resets and the deletions of whole clip sets, and the two limits of
// the clip store. The backup work is the store's BackupCommandsController,
// which the pane owns and lends its busy display (over the backup box).
// Each time the pane is about to be shown it reads the backup mode, folder,
// last backup and both limits again.
class AdvancedPane : public PreferencesPane {
    Q_OBJECT
public:
    enum Tab { BackupTab, ResetTab, LimitsTab };

    explicit AdvancedPane(const AdvancedPaneServices& services, QWidget* parent = nullptr);
    ~AdvancedPane() override;

    void prepareToShow() override;
    QTabWidget* tabView() const override { return m_tabView; }
    QUrl helpPage() const;

    PaneHeader& header() const { return *m_header; }
    BackupCommandsController& backupCommands() const { return *m_commands; }
    ResetAndLimitsActions& actions() const { return *m_actions; }
    BackupProgressView* progressView() const { return m_progressView; }

private:
    QWidget* buildBackupTab();
    QWidget* buildResetTab();
    QWidget* buildLimitsTab();
    void showBackupMode(const BackupModeState& state);

    AdvancedPaneServices m_services;
    std::unique_ptr<FolderChooser> m_ownChooser;
    PaneHeader* m_header = nullptr;
    QTabWidget* m_tabView = nullptr;
    QWidget* m_boxView = nullptr;
    BackupProgressView* m_progressView = nullptr;
    QRadioButton* m_backupManualRadioBtn = nullptr;
    QRadioButton* m_backupAutoRadioBtn = nullptr;
    QPushButton* m_nowBtn = nullptr;
    QLabel* m_autoBkpLbl = nullptr;
    QComboBox* m_backupDayTypeBtn = nullptr;
    QLabel* m_backupPathLbl = nullptr;
    QLineEdit* m_backupPathTxtField = nullptr;
    QPushButton* m_changeBkpPathBtn = nullptr;
    QLabel* m_lastBkpDateTxtField = nullptr;
    QComboBox* m_clipSetLimitPopupBtn = nullptr;
    QComboBox* m_clipsLimitPopupBtn = nullptr;
    BackupCommandsController* m_commands = nullptr;
    ResetAndLimitsActions* m_actions = nullptr;
};
