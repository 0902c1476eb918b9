#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Alert;
class AutomaticBackup;
class BackgroundFileWork;
class BackupBusyDisplay;
class ClipImporter;
class ClipReader;
class FolderChooser;
class GuiThreadHandOff;
class Settings;
struct ClipSetFolderWriteReport;
struct FolderImportReport;

// What the backup controls of a preferences pane show.
struct BackupModeState {
    bool automatic = false;
    // The backup folder as its file URL string ("BackupDirPath", else the
    // Documents folder).
    QString backupFolderText;
    // "Last backup <MM/dd/yy-hh:mm a>" of "LastBackupDate"; empty while no
    // backup has been made.
    QString lastBackupText;
};

// The backup commands: export all clip sets now, import a backup folder,
// import the previous generation's history and archives, manual or
// automatic backup, the backup folder. Each long command shows the busy
// display, does its file work on a worker thread (the store is read through
// a read-only connection; every change is handed to the GUI thread), and
// ends, once the work has finished, with one alert that says what was
// written or imported and what was refused. One command runs at a time.
// A preferences pane binds its buttons to the public slots.
class BackupCommandsController : public QObject {
    Q_OBJECT
public:
    BackupCommandsController(ClipReader& clips, ClipImporter& importer, Settings& settings,
                             Alert& alert, FolderChooser& folderChooser,
                             BackupBusyDisplay& busyDisplay, AutomaticBackup& automaticBackup,
                             QObject* parent = nullptr);
    ~BackupCommandsController() override;

    bool isBusy() const;
    BackupModeState backupModeState() const;

    // The alert lists at most this many refused files.
    static constexpr int kListedProblems = 8;

public Q_SLOTS:
    // Export now: a folder panel, then TessarineBackup_<stamp> inside it.
    void startExport();
    // Import all data from a backup folder chosen in a panel.
    void startImportAllData();
    // The previous generation's clips, from a copy of its "TessarineClips"
    // folder chosen in a panel.
    void startImportOldHistory();
    void startImportOldArchives();
    void selectManualBackup();
    // Switches to automatic backups and starts one at once.
    void selectAutomaticBackup();
    void chooseBackupFolder();

Q_SIGNALS:
    void busyChanged(bool busy);
    void backupModeChanged(const BackupModeState& state);
    // An import changed the clip sets: the clip manager reads them again.
    void clipSetsImported();

private:
    bool startWork(const QString& busyText, std::function<void(GuiThreadHandOff&)> work);
    QString backupFolderText() const;
    // Imports the previous generation's history (or its archives) from a
    // folder the user chooses.
    void startImportOld(bool history);

    // Finishing steps (GUI thread).
    void exportDone(const ClipSetFolderWriteReport& report, const QString& folder);
    void importAllDataDone(const FolderImportReport& report);
    void showImportLimitAlert(const FolderImportReport& report);
    void hideImportProgress(const QString& error);
    void showOldImportResult(bool history, int ending, int imported, int withoutClip, int refused,
                             const QStringList& problems, const QString& error);

    ClipReader& m_clips;
    ClipImporter& m_importer;
    Settings& m_settings;
    Alert& m_alert;
    FolderChooser& m_folderChooser;
    BackupBusyDisplay& m_busy;
    AutomaticBackup& m_automaticBackup;
    BackgroundFileWork* m_work;
};
