#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class Alert;
class ClipSet;
class ClipImporter;
class ClipReader;
class GuiThreadHandOff;
class QThreadPool;

// What an import of clip-set folders did.
struct FolderImportReport {
    enum class Ending {
        finished,
        cannotList,   // the chosen or dropped folder could not be listed
        clipSetLimit, // 250 clip sets exist: no further set can be imported
        cancelled,
    };
    Ending ending = Ending::finished;
    QString error;
    // importClipSet answered that 250 clip sets exist.
    bool clipSetLimitReached = false;
    // The clip-set file of a refused or unsaved dropped folder.
    QString clipSetFileName;
    int clipSets = 0;       // set folders taken (created or found)
    int clipsImported = 0;  // clips the store took
    int clipsRefused = 0;   // clip files refused (problems says why) or not taken by the store
    int foldersRefused = 0; // set folders refused (problems says why)
    QStringList problems;   // "<folder>/<file>: why", one per refusal

    int refused() const { return clipsRefused + foldersRefused; }
};

// What became of a folder dropped on the clip manager.
enum class FolderDropOutcome {
    notAFolder,         // refused
    cannotList,         // refused: the folder can't be listed (report.error says why)
    noClipSetFile,      // accepted; nothing imported
    clipSetFileRefused, // refused: the clip-set file is unreadable or wrong (report.error)
    clipSetNotSaved,    // refused: the store could not save the new clip set
    noMatchingClipSet,  // accepted; nothing imported (250 sets and none of that name)
    imported,           // accepted; clips imported into the set
    cancelled,
};

// Brings clip-set folders into the store: from a worker thread it reads and
// checks the files (several at a time), and hands each set and each clip to
// the GUI thread, where ClipImporter creates or finds the set and
// imports the clip. A refused file is reported and the rest goes on.
class ClipSetFolderImporter {
public:
    ClipSetFolderImporter(ClipReader& clips, ClipImporter& store, Alert& alert,
                          GuiThreadHandOff& gui);
    ~ClipSetFolderImporter();
    ClipSetFolderImporter(const ClipSetFolderImporter&) = delete;
    ClipSetFolderImporter& operator=(const ClipSetFolderImporter&) = delete;

    // Every set folder of a backup folder (the import command). The 250-set
    // limit ends the import (its message is the caller's). A clip set that
    // can't be saved gets the alert "Cannot import ..." and the import goes on.
    FolderImportReport importBackupFolder(const QString& folder);

    // One dropped set folder; shows nothing (the drop target reports).
    FolderDropOutcome importDroppedFolder(const QString& folder, FolderImportReport* report);

    // Threads that read clip files.
    static constexpr int kReaderThreads = 6;
    // Clips handed to the GUI thread at once, at most.
    static constexpr int kBatchClips = 32;
    static constexpr qint64 kBatchBytes = 2 << 20;
    // Bytes of clip files being read ahead at once, at most.
    static constexpr qint64 kWindowBytes = qint64(96) << 20;

private:
    struct StoreResults;
    enum class SetResult { imported, skipped, limitReached, notSaved, cancelled };
    SetResult importClipSetFolder(const QString& path, bool fromDrop, FolderImportReport& report);
    void importClipFiles(const QString& folderPath, const QString& folderName,
                         const QStringList& files, const ClipSet& target,
                         FolderImportReport& report);

    // Waits for the clips handed to the GUI thread and adds what became of
    // them to the report.
    void collectStoreResults(FolderImportReport& report);

    ClipReader& m_clips;
    ClipImporter& m_store;
    Alert& m_alert;
    GuiThreadHandOff& m_gui;
    QThreadPool* m_readers;
    std::shared_ptr<StoreResults> m_results;
};
