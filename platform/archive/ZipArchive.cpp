/*
 * Forwards packing to a function looked up in the archive module; a failed lookup becomes the
 * error sentence handed to the caller.
 */
#include "platform/archive/ZipArchive.h"

#include "platform/modules/BackendModule.h"

QString ZipArchive::pack(const QString& itemPath, const QString& zipPath, const Options& options)
{
    using Pack = QString(const QString&, const QString&, const Options&);
    const QString module = QStringLiteral("archive");
    if (Pack* pack = BackendModule::function<Pack>(module, "tessarine_zip_pack"))
        return pack(itemPath, zipPath, options);
    // Not empty, so the caller takes it as a failure.
    return QStringLiteral("Zip archives can't be made here: %1.")
        .arg(BackendModule::problem(module));
}
