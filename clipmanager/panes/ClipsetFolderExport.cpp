/*
 * Writes one stored clip set to a folder inside a parent folder and brings an earlier export there
 * up to date. It opens its own reader on the store, finds the set by id, lets ClipSetFolderWriter
 * write it, and then removes numbered clip files left over from a longer export. Each step that
 * fails ends up in the report, from which failureText picks the message.
 */
#include "clipmanager/panes/ClipsetFolderExport.h"

#include "store/folders/ClipSetFolderNames.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/CoreDataStack.h"

#include <QDir>
#include <QRegularExpression>

// The most specific reason wins: the single failure, then the list of problems one to a line, then
// a general sentence, so a failed export never yields an empty text.
QString ClipsetFolderExport::failureText() const
{
    if (succeeded())
        return QString();
    if (!report.failure.isEmpty())
        return report.failure;
    if (!report.problems.isEmpty())
        return report.problems.join(QLatin1Char('\n'));
    return QStringLiteral("the clip set could not be written");
}

ClipsetFolderExport ClipsetFolderExport::write(const CoreDataStack& stack, qint64 clipsetId,
                                               const QString& parentFolder)
{
    ClipsetFolderExport result;
    auto fail = [&result](const QString& failure) {
        result.report.failure = failure;
        return result;
    };
    if (parentFolder.isEmpty() || !QDir(parentFolder).exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(parentFolder));
    QString error;
    std::unique_ptr<ClipStoreReader> reader = stack.openReader(&error);
    if (!reader)
        return fail(QStringLiteral("the store can't be read: %1").arg(error));
    const std::vector<Clipsets> clipsets = reader->fetchAllClipsets(&error);
    // The error text decides here, because an empty list alone could also mean a store without
    // sets.
    if (!error.isEmpty())
        return fail(QStringLiteral("the clip sets can't be read: %1").arg(error));
    // Points into clipsets, which therefore has to live until the writing is done.
    const Clipsets* found = nullptr;
    for (const Clipsets& set : clipsets)
        if (set.id() == clipsetId)
            found = &set;
    if (!found)
        return fail(QStringLiteral("the clip set is no longer stored"));

    ClipSetFolderWriter::Options options;
    options.keys.withDragSortOrder = false;
    ClipSetFolderWriter writer(*reader, options);
    result.report = writer.write({*found}, parentFolder);
    ClipSetFolderNames names;
    result.folder = QDir(parentFolder).filePath(names.folderFor(found->name));
    // After an incomplete write the older files are left in place.
    if (!result.report.completed)
        return result;

    // Clip files past the ones just written belong to an earlier export.
    static const QRegularExpression clipFile(QStringLiteral("^Clip(\\d+)\\.qzn$"));
    QDir folder(result.folder);
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = clipFile.match(name);
        // Files count from 0, so with 3 clips written Clip0 to Clip2 stay, while Clip3.qzn and
        // Clip12.qzn go. Names that do not fit the pattern are not touched.
        if (match.hasMatch() && match.captured(1).toLongLong() >= result.report.clips &&
            !folder.remove(name)) {
            // A leftover that can't be removed makes the export incomplete, since the folder would
            // show clips the set no longer has. The loop goes on, so the last such file is the one
            // named.
            result.report.completed = false;
            result.report.failure =
                QStringLiteral("the old file %1 can't be removed").arg(folder.filePath(name));
        }
    }
    return result;
}
