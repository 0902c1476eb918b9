/*
 * Runs the backup commands of the user interface: it asks for a folder, does the file work in the
 * background and shows the outcome as an alert. Each export or import passes through startWork,
 * which raises the busy display; the job hands its report to the GUI thread, where a result method
 * shows it and takes the display down. One BackgroundFileWork serves these commands, so only one
 * runs at a time. The backup mode and folder live in the settings, are read anew for each state,
 * and each change is announced with backupModeChanged.
 */
#include "store/folders/BackupCommandsController.h"

#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/DateFormats.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "store/controller/ClipImporter.h"
#include "store/controller/ClipReader.h"
#include "store/folders/AutomaticBackup.h"
#include "store/folders/BackgroundFileWork.h"
#include "store/folders/BackupBusyDisplay.h"
#include "store/folders/BackupFolderUrl.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderFormat.h"
#include "store/folders/ClipSetFolderImporter.h"
#include "store/folders/FolderChooser.h"
#include "store/folders/LastBackupMoment.h"
#include "store/folders/LegacyClipImporter.h"
#include "store/folders/ReportText.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using ReportText::counted;

namespace {

QString listedProblems(const QStringList& problems)
{
    return ReportText::listedProblems(problems, BackupCommandsController::kListedProblems);
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString importedLine(const FolderImportReport& report)
{
    return QStringLiteral("%1 and %2 imported.")
        .arg(counted(report.clipSets, "clip set", "clip sets"),
             counted(report.clipsImported, "clip", "clips"));
}

} // namespace

BackupCommandsController::BackupCommandsController(ClipReader& clips, ClipImporter& importer,
                                                   Settings& settings, Alert& alert,
                                                   FolderChooser& folderChooser,
                                                   BackupBusyDisplay& busyDisplay,
                                                   AutomaticBackup& automaticBackup,
                                                   QObject* parent)
    : QObject(parent), m_clips(clips), m_importer(importer), m_settings(settings), m_alert(alert),
      m_folderChooser(folderChooser), m_busy(busyDisplay), m_automaticBackup(automaticBackup),
      m_work(new BackgroundFileWork(this))
{
    // The controller stays busy until the thread has ended, which is later than the result alert.
    // A work ended by stop() sends no signal, so busyChanged(false) does not follow then.
    connect(m_work, &BackgroundFileWork::finished, this, [this] { Q_EMIT busyChanged(false); });
}

// The jobs hold this and refer to its members, so the thread must have ended before the members
// go.
BackupCommandsController::~BackupCommandsController()
{
    m_work->stop();
}

bool BackupCommandsController::isBusy() const
{
    return m_work->isRunning();
}

// Shows the busy display before the thread starts, so the work's result step can't come before the
// display it has to hide.
bool BackupCommandsController::startWork(const QString& busyText,
                                         std::function<void(GuiThreadHandOff&)> work)
{
    // Callers test isBusy before they open the folder panel; the test is repeated because a
    // command may have started while the panel was open.
    if (m_work->isRunning()) {
        qWarning() << "A backup command is still running; the new one is not started";
        return false;
    }
    m_busy.showBusy(busyText);
    m_work->start(std::move(work));
    Q_EMIT busyChanged(true);
    return true;
}

// ---------------------------------------------------------------------------
// Export now

void BackupCommandsController::startExport()
{
    if (isBusy())
        return void(qWarning() << "A backup command is still running");
    FolderPanelOptions options;
    options.prompt = BackupText::ExportPrompt;
    options.proposedName = BackupName::AutomaticParent;
    options.canCreateFolders = true;
    const QString chosen = m_folderChooser.chooseFolder(options);
    if (chosen.isEmpty())
        return;
    // The chosen folder only holds the export: each one gets a subfolder stamped with the time
    // after the panel closed, so existing content is not mixed with it.
    const QString folder = QDir::cleanPath(chosen) + QLatin1Char('/') +
                           ClipSetFolderFormat::runFolderName(
                               ClipSetFolderFormat::timeStamp(QDateTime::currentDateTime()));
    const StoreDatabase* stack = &m_clips.database();
    startWork(BackupText::Exporting, [this, stack, folder](GuiThreadHandOff& gui) {
        const ClipSetFolderWriteReport report =
            exportAllClipSets(*stack, folder, gui.cancelledFlag());
        // The step refers to locals of the worker thread, so it depends on gui.call not returning
        // while the step can still run.
        gui.call([this, &report, &folder] { exportDone(report, folder); });
    });
}

// Tells three outcomes apart: all written, completed with some clips refused, and not finished.
// The summary of what was written is part of each message, so a broken-off export also names its
// folder and counts. The bar stops before the alert, but the display is hidden only after it.
void BackupCommandsController::exportDone(const ClipSetFolderWriteReport& report,
                                          const QString& folder)
{
    const QString written =
        QStringLiteral("%1 and %2 written to \"%3\".")
            .arg(counted(report.clipSets, "clip set", "clip sets"),
                 counted(report.clips, "clip", "clips"), QDir::toNativeSeparators(folder));
    m_busy.stopAnimation();
    if (report.succeeded()) {
        showSuccessAlert(m_alert, QString(),
                         QString(AlertText::ClipsExported) + QStringLiteral("\n\n") + written);
    } else if (report.completed) {
        showAlert(m_alert, BackupText::Warning,
                  QStringLiteral("The export is incomplete: %1 could not be written.\n%2\n\n%3")
                      .arg(counted(report.clipsRefused, "clip", "clips"),
                           listedProblems(report.problems), written));
    } else {
        showAlert(
            m_alert, BackupText::Error,
            QStringLiteral("The export did not finish: %1\n\n%2").arg(report.failure, written));
    }
    m_busy.hideBusy();
}

// ---------------------------------------------------------------------------
// Import all data

void BackupCommandsController::startImportAllData()
{
    if (isBusy())
        return void(qWarning() << "A backup command is still running");
    FolderPanelOptions options;
    options.prompt = BackupText::ImportPrompt;
    options.canCreateFolders = false;
    // The setting holds a URL as text, not a path. If it is missing or not a file URL, the panel
    // gets no start folder.
    const QUrl backupUrl(m_settings.stringForKey(DefaultsKey::BackupDirPath));
    if (backupUrl.isLocalFile())
        options.startFolder = backupUrl.toLocalFile();
    const QString chosen = m_folderChooser.chooseFolder(options);
    if (chosen.isEmpty())
        return;
    // Checked before startWork, so there is no busy display to take down on this way out.
    if (!QFileInfo::exists(chosen)) {
        showAlert(m_alert, BackupText::Error, BackupText::NoDataAtLocation);
        return;
    }
    const QString folder = QDir::cleanPath(chosen);
    startWork(BackupText::Importing, [this, folder](GuiThreadHandOff& gui) {
        // The importer lives on the worker thread; it is given the hand-off for what has to happen
        // on the GUI thread.
        ClipSetFolderImporter importer(m_clips, m_importer, m_alert, gui);
        const FolderImportReport report = importer.importBackupFolder(folder);
        gui.call([this, &report] {
            // Each ending but cancelled takes the busy display down in its own method. Cancelling
            // comes from BackgroundFileWork::stop, which this class calls only in its destructor,
            // so no message is shown for it.
            switch (report.ending) {
            case FolderImportReport::Ending::finished:
                importAllDataDone(report);
                break;
            case FolderImportReport::Ending::cannotList:
                hideImportProgress(report.error);
                break;
            case FolderImportReport::Ending::clipSetLimit:
                showImportLimitAlert(report);
                break;
            case FolderImportReport::Ending::cancelled:
                break;
            }
        });
    });
}

// The display is hidden before the alert here, unlike after an export. clipSetsImported follows
// the alert even when some files were refused, since the others are in the store.
void BackupCommandsController::importAllDataDone(const FolderImportReport& report)
{
    m_busy.hideBusy();
    if (report.refused() == 0)
        showSuccessAlert(m_alert, QString(),
                         QString(AlertText::AllDataImported) + QStringLiteral("\n\n") +
                             importedLine(report));
    else
        showAlert(m_alert, BackupText::Warning,
                  QStringLiteral("%1 %2 could not be imported:\n%3")
                      .arg(importedLine(report), counted(report.refused(), "file", "files"),
                           listedProblems(report.problems)));
    Q_EMIT clipSetsImported();
}

void BackupCommandsController::showImportLimitAlert(const FolderImportReport& report)
{
    m_busy.hideBusy();
    showMessageAlert(m_alert, AlertText::ClipSetImportLimitReached);
    // What was imported before the limit was reached stays in the store, so it is announced; an
    // import that stopped before its first set or clip announces nothing.
    if (report.clipsImported > 0 || report.clipSets > 0)
        Q_EMIT clipSetsImported();
}

// Used when the folder could not be listed. Nothing was imported, so no clipSetsImported follows.
void BackupCommandsController::hideImportProgress(const QString& error)
{
    m_busy.hideBusy();
    showAlert(m_alert, BackupText::Error,
              QStringLiteral("The folder can't be read: %1").arg(error));
}

// ---------------------------------------------------------------------------
// The previous generation's clips

void BackupCommandsController::startImportOldHistory()
{
    startImportOld(true);
}

void BackupCommandsController::startImportOldArchives()
{
    startImportOld(false);
}

// Shared by both commands for old data: history selects the busy text, the importer's method and,
// later, the wording of the alerts.
void BackupCommandsController::startImportOld(bool history)
{
    if (isBusy())
        return void(qWarning() << "A backup command is still running");
    FolderPanelOptions options;
    options.prompt = BackupText::ImportPrompt;
    options.canCreateFolders = false;
    const QString chosen = m_folderChooser.chooseFolder(options);
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen);
    const QString busyText =
        history ? BackupText::ImportingOldHistory : BackupText::ImportingOldArchives;
    startWork(busyText, [this, folder, history](GuiThreadHandOff& gui) {
        LegacyClipImporter importer(m_importer, gui);
        // Only the archives import takes a callback. It is called on the worker thread with the
        // name of an archive that can't be imported, so the alert goes through gui.call, and the
        // name is captured by reference for the length of that call.
        const LegacyClipImporter::Report report =
            history ? importer.importOldHistory(folder)
                    : importer.importOldArchives(folder, [this, &gui](const QString& name) {
                          // showCannotImportOldArchiveAlert: the busy display stays.
                          gui.call([this, &name] {
                              showAlert(m_alert, BackupText::Error,
                                        QString(BackupText::CannotImportOldArchive).arg(name));
                          });
                      });
        gui.call([this, history, &report] {
            // The ending travels as an int and is cast back to the same Report::Ending by the
            // receiver, so both sides must keep to that enum.
            showOldImportResult(history, int(report.ending), report.clipsImported,
                                report.recordsWithoutClip, report.filesRefused, report.problems,
                                report.error);
        });
    });
}

// Ends an import of old data on the GUI thread. Endings that found nothing to read hide the
// display before the alert; the others stop the bar, show the alert over the display and hide it
// afterwards. Only the imported ending reaches the code after the switch and announces new clips.
void BackupCommandsController::showOldImportResult(bool history, int ending, int imported,
                                                   int withoutClip, int refused,
                                                   const QStringList& problems,
                                                   const QString& error)
{
    using Ending = LegacyClipImporter::Report::Ending;
    switch (Ending(ending)) {
    // As with the other import, the work is cancelled only when the controller is being destroyed,
    // so neither display nor alert is touched.
    case Ending::cancelled:
        return;
    case Ending::noOldData:
        // showNoOldHistoryAlert / showNoOldArchiveAlert
        m_busy.hideBusy();
        showAlert(m_alert, BackupText::Error,
                  history ? BackupText::NoOldHistory : BackupText::NoOldArchive);
        return;
    case Ending::cannotList:
        // hideOldImportProgress, with the reason.
        m_busy.hideBusy();
        showAlert(m_alert, BackupText::Error,
                  QStringLiteral("The folder can't be read: %1").arg(error));
        return;
    case Ending::noRecords:
        // showNoRecordsAlert
        m_busy.stopAnimation();
        showAlert(m_alert, BackupText::Error, BackupText::NoRecords);
        m_busy.hideBusy();
        return;
    case Ending::imported:
        break;
    }
    // importOldHistoryDone / importOldArchivesDone
    m_busy.stopAnimation();
    QString summary = QStringLiteral("%1 imported.").arg(counted(imported, "clip", "clips"));
    // Records without usable content are mentioned but are no failure: with refused at 0 the
    // success alert still appears, with this sentence added.
    if (withoutClip > 0)
        summary += QStringLiteral(" %1 held no image, text or link.")
                       .arg(counted(withoutClip, "record", "records"));
    if (refused == 0)
        showSuccessAlert(m_alert, QString(),
                         QString(AlertText::AllDataImported) + QStringLiteral("\n\n") + summary);
    else
        showAlert(m_alert, BackupText::Warning,
                  QStringLiteral("%1 %2 could not be imported:\n%3")
                      .arg(summary, counted(refused, "file", "files"), listedProblems(problems)));
    m_busy.hideBusy();
    Q_EMIT clipSetsImported();
}

// ---------------------------------------------------------------------------
// Backup mode and folder

QString BackupCommandsController::backupFolderText() const
{
    // Presence of the key decides, not its content, so the Documents folder is shown only as long
    // as no folder has been stored. Both results are URL text, which callers turn into a path with
    // QUrl.
    if (m_settings.contains(DefaultsKey::BackupDirPath))
        return m_settings.stringForKey(DefaultsKey::BackupDirPath);
    return folderUrlString(documentsFolder());
}

// Gathers the mode, folder and last backup from the settings at the time of the call, so it has to
// be called after a change has been stored. lastBackupText stays unset as long as there is no last
// backup.
BackupModeState BackupCommandsController::backupModeState() const
{
    BackupModeState state;
    state.automatic = m_settings.boolForKey(DefaultsKey::BackupAuto);
    state.backupFolderText = backupFolderText();
    // Nothing is named before the first backup, as in the status menu.
    if (const std::optional<QDateTime> last = lastBackupMoment(m_settings)) {
        const DateFormatter formatter{QString(DateFormat::LastBackup)};
        state.lastBackupText = QString(BackupText::LastBackup).arg(formatter.format(*last));
    }
    return state;
}

// The mode is kept under two keys that must stay opposites, so both are written on each switch.
// The new state is read only after that, so listeners get the stored values.
void BackupCommandsController::selectManualBackup()
{
    m_settings.setBool(DefaultsKey::BackupAuto, false);
    m_settings.setBool(DefaultsKey::BackupManual, true);
    m_settings.synchronize();
    Q_EMIT backupModeChanged(backupModeState());
}

void BackupCommandsController::selectAutomaticBackup()
{
    m_settings.setBool(DefaultsKey::BackupAuto, true);
    m_settings.setBool(DefaultsKey::BackupManual, false);
    m_settings.synchronize();
    // One state serves the signal and the backup below, so the backup goes to the same folder that
    // listeners were told.
    const BackupModeState state = backupModeState();
    Q_EMIT backupModeChanged(state);
    // Choosing automatic backups backs up at once; the backup itself records
    // "LastBackupDate" once it has been written completely.
    const QUrl url(state.backupFolderText);
    // The mode is already stored and stays automatic; only the immediate backup is left out when
    // the folder is not a local one.
    if (!url.isLocalFile()) {
        qWarning().noquote() << QStringLiteral("The backup folder \"%1\" is not a local folder")
                                    .arg(state.backupFolderText);
        return;
    }
    // The result is not needed: a refusal has already been logged, and the chosen mode stands
    // either way.
    m_automaticBackup.runAutomaticBackup(url.toLocalFile());
}

// Stores a new backup folder without starting a backup or changing the mode. A cancelled panel
// returns an empty path and leaves the setting alone.
void BackupCommandsController::chooseBackupFolder()
{
    FolderPanelOptions options;
    options.proposedName = BackupName::AutomaticParent;
    options.canCreateFolders = true;
    const QUrl current(backupFolderText());
    if (current.isLocalFile())
        options.startFolder = current.toLocalFile();
    const QString chosen = m_folderChooser.chooseFolder(options);
    if (chosen.isEmpty())
        return;
    // Stored as URL text, the form that backupFolderText and the import's start folder read back;
    // a plain path would fail their isLocalFile tests.
    m_settings.setString(DefaultsKey::BackupDirPath, folderUrlString(chosen));
    m_settings.synchronize();
    Q_EMIT backupModeChanged(backupModeState());
}
