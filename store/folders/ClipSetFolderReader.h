#pragma once

#include "store/controller/CheckedClipFile.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Reading clip-set folders (see ClipSetFolderFormat) as they come from
// backups, exports and dropped folders: outside input, so every file is
// read within size and nesting limits and its values are checked before
// anything reaches the store. Runs on worker threads; touches no store.
namespace ClipSetFolderReader {

enum class ClipSetFolderStatus {
    ok,
    notAFolder,
    cannotList,
    noClipSetFile,      // no "<folder>.qzn" in the folder
    clipSetFileRefused, // it does not read, or its values are wrong
};

struct ClipSetFolder {
    ClipSetFolderStatus status = ClipSetFolderStatus::notAFolder;
    QString path;
    QString folderName;
    QString clipSetFileName;
    // The clip-set file and the set's real name (its "name").
    QVariantMap dictionary;
    QString clipSetName;
    // The clip files ("*.qzn" besides the clip-set file), oldest clip first:
    // "Clip<n>.qzn" by descending n after any other names, so clips of the
    // same second keep their order through an export and an import.
    QStringList clipFiles;
    // Why the folder was not taken.
    QString problem;
};

// Reads a set folder: its listing and its clip-set file.
ClipSetFolder readClipSetFolder(const QString& path);

enum class ClipFileStatus {
    ok,
    refused, // does not read, lacks "dataDictionary" or "hashKey", or its data is unusable
};

struct ClipFile {
    ClipFileStatus status = ClipFileStatus::refused;
    // The dictionary, its data checked and its hash computed.
    CheckedClipFile clip;
    QString problem;
    // Roughly what the dictionary holds in memory.
    qint64 bytes = 0;
};

// Reads one clip file. The data dictionary must be a keyed archive of a
// dictionary of data, and "hashKey" must be there; every other key is left to
// the store, which takes its fallback for a value of another type (a title
// that is a number, a date written as text) and ignores unknown keys.
ClipFile readClipFile(const QString& path);

// Checks a clip dictionary (from a file or a conversion) the way
// readClipFile() does.
ClipFile checkClip(QVariantMap dictionary);

// Reads a regular file of at most maxBytes holding a flat property list
// whose root is a dictionary (either form). Devices, pipes and sockets are
// never opened. Empty error: read.
QVariantMap readDictionaryFile(const QString& path, qint64 maxBytes, QString* error);

// The names directly in a folder, sorted; false (with the reason) when it
// can't be listed.
bool listFolder(const QString& path, QStringList* names, QString* error);

// Largest files read, in bytes.
inline constexpr qint64 kMaxClipSetFileBytes = 1 << 20;
inline constexpr qint64 kMaxClipFileBytes = qint64(256) << 20;

} // namespace ClipSetFolderReader
