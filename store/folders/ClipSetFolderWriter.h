#pragma once

#include "store/folders/ClipSetFolderFormat.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class ClipStoreReader;
class ClipSet;

// What a backup or export wrote.
struct ClipSetFolderWriteReport {
    int clipSets = 0;         // set folders written completely
    int clips = 0;            // clip files written
    int clipsWithoutData = 0; // clips that have no data (they get no file)
    int clipsRefused = 0;     // clips that could not be written (problems says why)
    QStringList problems;
    // The writing went through to the end. False when it stopped (a folder
    // or file could not be written, the store could not be read, it was
    // cancelled): the folder is then incomplete and failure says why.
    bool completed = false;
    QString failure;

    bool succeeded() const { return completed && clipsRefused == 0; }
};

// Writes clip sets into a backup folder in the clip-set folder format,
// streaming each set's clips from the store (one clip's data in hand at a
// time on the reading side) while a few threads write the files: every file
// is written atomically and flushed to disk, which is what takes the time.
// Runs on a worker thread with its own read-only store connection.
class ClipSetFolderWriter {
public:
    struct Options {
        ClipSetFolderFormat::ClipKeys keys;
        // Threads that write files.
        int writerThreads = 12;
        // File contents encoded and not yet written, at most.
        qint64 maxBytesInFlight = 48 << 20;
    };

    ClipSetFolderWriter(ClipStoreReader& reader, const std::atomic_bool* cancelled = nullptr);
    ClipSetFolderWriter(ClipStoreReader& reader, Options options,
                        const std::atomic_bool* cancelled = nullptr);

    // Writes every clip set, in the order given, into one folder each inside
    // runFolder (which must exist). Stops at the first folder or file that
    // can't be written.
    ClipSetFolderWriteReport write(const std::vector<ClipSet>& clipSets, const QString& runFolder);

private:
    ClipStoreReader& m_reader;
    Options m_options;
    const std::atomic_bool* m_cancelled;
};
