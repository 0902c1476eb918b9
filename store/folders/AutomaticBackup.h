#pragma once

#include "store/folders/ClipSetFolderWriter.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class BackgroundFileWork;
class StoreDatabase;
class Settings;

// The daily automatic backup: every clip set into
// <backup folder>/TessarineBackup/TessarineBackup_<yyyy-MM-dd_HH.mm.ss>,
// written in the background. Only a backup that was written completely
// counts: it alone sets "LastBackupDate" (to the moment it started) and only
// then are the older automatic backups removed, keeping the three newest
// (the new one and the two before it). A failed backup leaves the earlier
// ones and "LastBackupDate" as they were, so the next day's check tries
// again. Failures go to the console only; so do clips whose data the store
// can no longer read (they can't be in any backup).
class AutomaticBackup : public QObject {
    Q_OBJECT
public:
    AutomaticBackup(StoreDatabase& stack, Settings& settings, QObject* parent = nullptr);
    ~AutomaticBackup() override;

    // Starts one backup into that folder and returns at once. False (one
    // console line) while the previous one still runs, or for an empty path.
    bool runAutomaticBackup(const QString& backupFolder);
    bool isRunning() const;

    // Backups kept in "TessarineBackup".
    static constexpr int kKeptBackups = 3;

    // Removes the run folders ("TessarineBackup_*") of the parent folder but
    // the newest kKeptBackups - 1 besides `keep`, which is never removed.
    // Entries of other names are never touched; a link is removed, never
    // followed.
    static void pruneAutomaticBackups(const QString& parentFolder, const QString& keep);

Q_SIGNALS:
    // On the GUI thread, after the backup (and the pruning) ended.
    void finished(const ClipSetFolderWriteReport& report, const QString& runFolder);

private:
    StoreDatabase& m_stack;
    Settings& m_settings;
    BackgroundFileWork* m_work;
};
