#include "store/folders/ClipSetExport.h"

#include "store/model/Clipsets.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/CoreDataStack.h"

#include <QDebug>
#include <QDir>

ClipSetFolderWriteReport exportAllClipsets(const CoreDataStack& stack, const QString& runFolder,
                                           const std::atomic_bool* cancelled,
                                           ClipSetFolderWriter::Options options)
{
    ClipSetFolderWriteReport report;
    auto fail = [&report](const QString& failure) {
        report.failure = failure;
        qWarning().noquote() << failure;
        return report;
    };
    if (!QDir().mkpath(runFolder))
        return fail(QStringLiteral("cannot create the folder %1").arg(runFolder));
    QString error;
    std::unique_ptr<ClipStoreReader> reader = stack.openReader(&error);
    if (!reader)
        return fail(QStringLiteral("the store can't be read: %1").arg(error));
    const std::vector<Clipsets> clipsets = reader->fetchAllClipsets(&error);
    if (!error.isEmpty())
        return fail(QStringLiteral("Failed to fetch all clipsets: %1").arg(error));
    ClipSetFolderWriter writer(*reader, options, cancelled);
    return writer.write(clipsets, runFolder);
}
