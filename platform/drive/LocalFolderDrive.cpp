#include "platform/drive/LocalFolderDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 kBlock = 1 << 20;

} // namespace

LocalFolderDrive::LocalFolderDrive(QString folder) : m_folder(std::move(folder)) {}

bool LocalFolderDrive::isAvailable() const
{
    // Asking has an effect: a missing folder is made here, and storeFile() relies on that.
    return !m_folder.isEmpty() && (QFileInfo(m_folder).isDir() || QDir().mkpath(m_folder));
}

DriveShare::StoredFile LocalFolderDrive::storeFile(const QString& sourcePath,
                                                   const QString& folderName,
                                                   const QString& fileName,
                                                   const Transfer& transfer)
{
    if (!DriveShare::isPlainName(folderName) || !DriveShare::isPlainName(fileName))
        return {QUrl(), QStringLiteral("The name %1 cannot be used in the drive.")
                            .arg(DriveShare::isPlainName(folderName) ? fileName : folderName)};
    if (!isAvailable())
        return {QUrl(), QStringLiteral("The folder %1 cannot be made.").arg(m_folder)};
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return {QUrl(), QStringLiteral("%1: %2").arg(sourcePath, source.errorString())};

    const QString folder = QDir(m_folder).filePath(folderName);
    const bool folderIsNew = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return {QUrl(), QStringLiteral("The folder %1 cannot be made.").arg(folder)};
    const QString target = QDir(folder).filePath(fileName);
    // rmdir() takes only an empty folder, and one that was there before this call is left alone.
    auto undo = [&] {
        if (folderIsNew)
            QDir().rmdir(folder);
    };

    // QSaveFile writes to a temporary file and renames it at commit(), so the target name never
    // shows a half-written copy.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly)) {
        undo();
        return {QUrl(), QStringLiteral("%1: %2").arg(target, copy.errorString())};
    }
    const qint64 size = source.size();
    qint64 done = 0;
    QByteArray block;
    while (!source.atEnd()) {
        if (transfer.cancelled && transfer.cancelled()) {
            copy.cancelWriting();
            undo();
            return {QUrl(), QStringLiteral("Canceled.")};
        }
        block = source.read(kBlock);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        // A failed write needs no report here: QSaveFile remembers it and commit() then fails.
        if (copy.write(block) != block.size())
            break;
        done += block.size();
        // For a 2.5 MiB file the blocks report 40, 80 and 100.
        if (transfer.progress && size > 0)
            transfer.progress(int(done * 100 / size));
    }
    if (source.error() != QFileDevice::NoError || !copy.commit()) {
        const QString error =
            source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        copy.cancelWriting();
        undo();
        return {QUrl(), QStringLiteral("%1: %2").arg(target, error)};
    }
    // An empty source never enters the loop, so this is its only report.
    if (transfer.progress)
        transfer.progress(100);
    return {QUrl::fromLocalFile(target), QString()};
}

DriveShare::Link LocalFolderDrive::publishLink(const QUrl& storedFile, const QDateTime&)
{
    // holdsStoredFile() judges only where the path lies, so the file itself is looked for as well.
    if (!holdsStoredFile(storedFile) || !QFileInfo(storedFile.toLocalFile()).isFile())
        return {QUrl(), QStringLiteral("The file is not in the drive.")};
    return {storedFile, QString()};
}

bool LocalFolderDrive::holdsStoredFile(const QUrl& storedFile) const
{
    if (!storedFile.isLocalFile() || m_folder.isEmpty())
        return false;
    const QFileInfo info(storedFile.toLocalFile());
    if (!DriveShare::isPlainName(info.fileName()))
        return false;
    // The file's folder, resolved, directly under the drive's folder resolved.
    const QString root = QFileInfo(m_folder).canonicalFilePath();
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    // With root /d, /d/a/x passes; /d/x (parent /d) and /d/a/b/x (grandparent /d/a) do not. The
    // last test matters when root is "/", which is its own parent.
    return !root.isEmpty() && !parent.isEmpty() && QFileInfo(parent).absolutePath() == root &&
           parent != root;
}

QString LocalFolderDrive::removeStoredFile(const QUrl& storedFile)
{
    const QString path = storedFile.toLocalFile();
    // exists() follows links, so a dangling link needs isSymLink() to be seen and removed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return QString();
    if (!holdsStoredFile(storedFile))
        return QStringLiteral("%1 is not a file of the drive.").arg(path);
    QFile file(path);
    if (!file.remove())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // The share's own folder goes with its last file.
    QDir().rmdir(QFileInfo(path).absolutePath());
    return QString();
}
