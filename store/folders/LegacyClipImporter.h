#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClipImporter;
class ClipSet;
class GuiThreadHandOff;

// Imports the previous generation's clips from a copy of its
// "TessarineClips" folder that the user chose: the history ("ClipRecorder")
// into "Ziv Od Ore Veze Dudevor", every other folder (an archive) into
// "Old Ra Dav <folder>". Files are read and converted on the worker thread
// (LegacyClipConverter, in memory: no clipboard is written), each clip is
// stored on the GUI thread in its own folder's set. The user's clipboard and
// the clipboard engine never see the records.
class LegacyClipImporter {
public:
    struct Report {
        enum class Ending {
            imported,   // at least the history / one archive folder was taken
            noOldData,  // the history folder / the chosen folder does not exist
            noRecords,  // no archive folder (or none could be taken)
            cannotList, // the chosen folder can't be listed
            cancelled,
        };
        Ending ending = Ending::imported;
        QString error;
        int clipsImported = 0;
        int recordsWithoutClip = 0; // records with no image, text or link
        int filesRefused = 0;       // files that are no record, or the store did not take
        QStringList problems;
        // Archive folders whose clip set could not be made.
        QStringList archivesNotImported;
    };

    LegacyClipImporter(ClipImporter& store, GuiThreadHandOff& gui);

    Report importOldHistory(const QString& clipsFolder);
    // onArchiveRefused runs on the worker for each archive whose clip set
    // could not be made (the caller shows its alert; the import goes on).
    Report importOldArchives(const QString& clipsFolder,
                             const std::function<void(const QString&)>& onArchiveRefused = {});

    // Largest record file read.
    static constexpr qint64 kMaxRecordBytes = qint64(256) << 20;

private:
    // Converts every record of one folder and stores it in the target set.
    void importRecords(const QString& folder, const QStringList& names, const ClipSet& target,
                       Report& report);

    ClipImporter& m_store;
    GuiThreadHandOff& m_gui;
};
