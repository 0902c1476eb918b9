#pragma once

#include "store/folders/ClipSetFolderWriter.h"

#include <QString>

#include <atomic>

class StoreDatabase;

// Writes every clip set of the store, oldest first, into runFolder (created
// with its parents when missing), through a read-only connection of its own.
// For worker threads: the backups and the export of all clip sets.
ClipSetFolderWriteReport exportAllClipSets(const StoreDatabase& stack, const QString& runFolder,
                                           const std::atomic_bool* cancelled = nullptr,
                                           ClipSetFolderWriter::Options options = {});

// Writes one clip set as a clip-set folder (without "dragSortOrder") into a
// parent folder: the folder takes the set's safe folder name, the set's
// real name stays in its files, and clip files an earlier, longer export
// left there are removed. The set is the stored one of that id. For worker
// threads: it reads through a read-only connection of its own.
struct ClipSetFolderExport {
    ClipSetFolderWriteReport report;
    // The set folder written.
    QString folder;

    bool succeeded() const { return report.succeeded(); }
    // "" on success; else what went wrong, in one sentence.
    QString failureText() const;

    static ClipSetFolderExport write(const StoreDatabase& stack, qint64 clipSetId,
                                     const QString& parentFolder);
};
