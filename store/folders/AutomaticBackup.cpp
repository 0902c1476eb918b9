/*
 * Writes all clip sets into a new time-stamped folder on a background thread, then records the
 * moment and clears out older runs. The paths and the start time are fixed on the calling thread;
 * the job exports, prunes and reports from its own thread, and hands the settings write and the
 * finished signal to the GUI thread. The job uses this object and the store by pointer, so the
 * destructor has to end it first.
 */
#include "store/folders/AutomaticBackup.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/folders/BackgroundFileWork.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ClipSetExport.h"
#include "store/folders/ClipSetFolderFormat.h"
#include "store/folders/ClipSetFolderReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

AutomaticBackup::AutomaticBackup(StoreDatabase& stack, Settings& settings, QObject* parent)
    : QObject(parent), m_stack(stack), m_settings(settings), m_work(new BackgroundFileWork(this))
{}

// Stopped here and not left to the deletion of child objects, which happens in ~QObject, when the
// members the job uses are already gone.
AutomaticBackup::~AutomaticBackup()
{
    m_work->stop();
}

bool AutomaticBackup::isRunning() const
{
    return m_work->isRunning();
}

bool AutomaticBackup::runAutomaticBackup(const QString& backupFolder)
{
    if (backupFolder.isEmpty()) {
        qWarning() << "The automatic backup has no folder to write into";
        return false;
    }
    if (m_work->isRunning()) {
        qWarning() << "An automatic backup is still running; no second one is started";
        return false;
    }
    // Taken once, so the folder's name and the recorded backup date mean the same moment, however
    // long the export takes.
    const QDateTime started = QDateTime::currentDateTime();
    const QString parent =
        QDir::cleanPath(backupFolder) + QLatin1Char('/') + BackupName::AutomaticParent;
    const QString runFolder =
        parent + QLatin1Char('/') +
        ClipSetFolderFormat::runFolderName(ClipSetFolderFormat::timeStamp(started));
    StoreDatabase* stack = &m_stack;
    return m_work->start([this, stack, parent, runFolder, started](GuiThreadHandOff& gui) {
        ClipSetFolderWriteReport report;
        // mkpath also succeeds when the folder already exists, so only a real obstacle ends here,
        // and finished is then emitted with the reason.
        if (!QDir().mkpath(parent)) {
            report.failure = QStringLiteral("cannot create the folder %1").arg(parent);
            qWarning().noquote() << report.failure;
        } else {
            report = exportAllClipSets(*stack, runFolder, gui.cancelledFlag());
        }
        // A clip the store can no longer read (a damaged row) can't be in any
        // backup; it is reported, and the backup counts as complete, or the
        // daily backup would be retried (and never pruned) forever.
        if (report.completed && report.clipsRefused > 0)
            qWarning().noquote()
                << QStringLiteral("The automatic backup in %1 left out %2 clips the store can't "
                                  "read")
                       .arg(runFolder)
                       .arg(report.clipsRefused);
        if (report.completed) {
            gui.call([this, started] {
                // Stored as seconds with a fraction: 1700000000500 ms becomes 1700000000.5.
                m_settings.setDouble(DefaultsKey::LastBackupDate,
                                     double(started.toMSecsSinceEpoch()) / 1000.0);
                m_settings.synchronize();
            });
            // Runs on the job's thread, and only after a complete export, so a failed run never
            // costs an earlier backup.
            pruneAutomaticBackups(parent, runFolder);
        }
        gui.call([this, report, runFolder] { Q_EMIT finished(report, runFolder); });
    });
}

void AutomaticBackup::pruneAutomaticBackups(const QString& parentFolder, const QString& keep)
{
    QStringList names;
    QString error;
    if (!ClipSetFolderReader::listFolder(parentFolder, &names, &error)) {
        qWarning() << "exception in reading data";
        return;
    }
    const QString kept = QFileInfo(keep).fileName();
    QStringList runs;
    for (const QString& name : std::as_const(names)) {
        if (name.startsWith(BackupName::RunFolderPrefix) && name != kept)
            runs.append(name);
    }
    // The stamps sort by time; the newest earlier ones stay.
    runs.sort();
    // With four earlier runs, i = 0 and 1 satisfy i + 2 < 4 and are removed; the two newest stay
    // beside the kept one. With two or fewer, nothing is removed.
    for (qsizetype i = 0; i + (kKeptBackups - 1) < runs.size(); ++i) {
        const QString path = parentFolder + QLatin1Char('/') + runs.at(i);
        const QFileInfo info(path);
        bool removed = false;
        // The link test comes first because isDir follows links: a link to a folder would
        // otherwise be emptied at its target.
        if (info.isSymLink() || !info.isDir())
            removed = QFile::remove(path);
        else
            removed = QDir(path).removeRecursively();
        if (!removed)
            qWarning().noquote() << QStringLiteral("Error in remove directory:") +
                                        QUrl::fromLocalFile(path).toString();
    }
}
