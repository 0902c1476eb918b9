/*
 * Reads all clip sets through a fresh read-only connection and hands them, with that connection,
 * to a ClipSetFolderWriter. One route writes every set into a run folder it creates; the other
 * picks one set by id, writes it into a parent folder that must already exist, then deletes
 * leftover clip files. Both stop at the first failing step and put the reason in the report's
 * failure text.
 */
#include "store/folders/ClipSetExport.h"

#include "store/folders/ClipSetFolderNames.h"
#include "store/model/ClipSet.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreDatabase.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace {

// Every clip set of the store, oldest first, with the read-only connection
// that read them. When they can't be had, `failure` says why the store
// can't be read, or `fetchError` holds the error of reading the sets.
struct StoredClipSets {
    // The writer is given this same reader, so it has to live until the writing ends, not just the
    // fetch.
    std::unique_ptr<ClipStoreReader> reader;
    std::vector<ClipSet> clipSets;
    QString failure;
    QString fetchError;
};

StoredClipSets readStoredClipSets(const StoreDatabase& stack)
{
    StoredClipSets stored;
    QString error;
    stored.reader = stack.openReader(&error);
    if (!stored.reader) {
        stored.failure = QStringLiteral("the store can't be read: %1").arg(error);
        return stored;
    }
    stored.clipSets = stored.reader->fetchAllClipSets(&error);
    stored.fetchError = error;
    return stored;
}

} // namespace

ClipSetFolderWriteReport exportAllClipSets(const StoreDatabase& stack, const QString& runFolder,
                                           const std::atomic_bool* cancelled,
                                           ClipSetFolderWriter::Options options)
{
    ClipSetFolderWriteReport report;
    auto fail = [&report](const QString& failure) {
        report.failure = failure;
        qWarning().noquote() << failure;
        return report;
    };
    // mkpath also succeeds for a folder that is already there. It runs before the store is opened,
    // so a failed read leaves a new, empty folder behind.
    if (!QDir().mkpath(runFolder))
        return fail(QStringLiteral("cannot create the folder %1").arg(runFolder));
    const StoredClipSets stored = readStoredClipSets(stack);
    if (!stored.failure.isEmpty())
        return fail(stored.failure);
    if (!stored.fetchError.isEmpty())
        return fail(QStringLiteral("Failed to fetch all clipsets: %1").arg(stored.fetchError));
    ClipSetFolderWriter writer(*stored.reader, options, cancelled);
    return writer.write(stored.clipSets, runFolder);
}

// Takes the first text there is: the failure, then the problems one per line, then a fixed
// sentence for a failed export that recorded neither.
QString ClipSetFolderExport::failureText() const
{
    if (succeeded())
        return QString();
    if (!report.failure.isEmpty())
        return report.failure;
    if (!report.problems.isEmpty())
        return report.problems.join(QLatin1Char('\n'));
    return QStringLiteral("the clip set could not be written");
}

ClipSetFolderExport ClipSetFolderExport::write(const StoreDatabase& stack, qint64 clipSetId,
                                               const QString& parentFolder)
{
    ClipSetFolderExport result;
    auto fail = [&result](const QString& failure) {
        result.report.failure = failure;
        return result;
    };
    // An empty path is tested separately because QDir("") means the working directory, which would
    // pass the exists() test.
    if (parentFolder.isEmpty() || !QDir(parentFolder).exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(parentFolder));
    const StoredClipSets stored = readStoredClipSets(stack);
    if (!stored.failure.isEmpty())
        return fail(stored.failure);
    if (!stored.fetchError.isEmpty())
        return fail(QStringLiteral("the clip sets can't be read: %1").arg(stored.fetchError));
    const ClipSet* found = nullptr;
    // found points into stored.clipSets, so that vector must stay unchanged until the last use of
    // found.
    for (const ClipSet& set : stored.clipSets)
        if (set.id() == clipSetId)
            found = &set;
    if (!found)
        return fail(QStringLiteral("the clip set is no longer stored"));

    ClipSetFolderWriter::Options options;
    options.keys.withDragSortOrder = false;
    ClipSetFolderWriter writer(*stored.reader, options);
    result.report = writer.write({*found}, parentFolder);
    ClipSetFolderNames names;
    result.folder = QDir(parentFolder).filePath(names.folderFor(found->name));
    // After an unfinished write the clip count does not stand for the whole set, so older files
    // are left alone.
    if (!result.report.completed)
        return result;

    // Clip files past the ones just written belong to an earlier export.
    static const QRegularExpression clipFile(QStringLiteral("^Clip(\\d+)\\.qzn$"));
    QDir folder(result.folder);
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = clipFile.match(name);
        // Numbers start at 0: with 3 clips written, Clip0 to Clip2 are new and Clip3.qzn upwards
        // are removed; with none written, every file matching the pattern goes.
        if (match.hasMatch() && match.captured(1).toLongLong() >= result.report.clips &&
            !folder.remove(name)) {
            result.report.completed = false;
            result.report.failure =
                QStringLiteral("the old file %1 can't be removed").arg(folder.filePath(name));
        }
    }
    return result;
}
